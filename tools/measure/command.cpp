/*
 * Runs a measurement from plug-in to report. An impulse through each input gives four responses,
 * which are simulated at the listener's ears in a room taken from the job or from the effect's own
 * parameters. Run fixes the order: read the state, render, settle the conditions, check room and
 * band, simulate, and only then open, write and commit the output files. The table is printed
 * last, so an earlier error returns before anything reaches `out`.
 */
#include "tools/measure/command.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/format.h"
#include "tools/cli/render.h"
#include "tools/common/fail.h"
#include "tools/files/files.h"
#include "tools/pluginhost/plugin.h"
#include "tools/measure/plot.h"
#include "tools/measure/report.h"

namespace pelmor::measure {
namespace {

constexpr int kBlock = 4096;
constexpr double kResponseSeconds = 0.25;  // long enough for the slowest shelf (20 Hz) to die away
constexpr float kNegligible = 1e-12f;      // relative to the largest sample
constexpr size_t kMaxStateBytes = 64u << 20;

std::string ProgramName(const pluginhost::Plugin& plugin) {
  // The first parameter flagged as a program change is used, and its current value is worded by
  // the plug-in itself.
  for (const pluginhost::Parameter& p : plugin.Parameters()) {
    if (p.Has(vst3::ParameterInfo::kIsProgramChange)) return plugin.FormatValue(p.id, plugin.Normalized(p.id));
  }
  return "";
}

// The distances the cascade runs with: the parameters' values, with the
// effect's own rule for a spacing wider than twice the distance.
std::optional<Room> EffectRoom(const pluginhost::Plugin& plugin, const MeasureJob& job) {
  core::Result<pluginhost::Parameter> spacing = plugin.FindParameter(kSpacingParameter);
  core::Result<pluginhost::Parameter> distance = plugin.FindParameter(kDistanceParameter);
  if (!spacing || !distance) return std::nullopt;
  // Selecting a program counts as editing the listener distance.
  bool spacingLast = false;
  // Replays the settings in order to find which of the two distances was set last: spacing
  // followed by distance leaves this false. Parameters are compared by id, since a setting carries
  // only the text it was given.
  for (const cli::Setting& s : job.settings) {
    core::Result<pluginhost::Parameter> p = plugin.FindParameter(s.parameter);
    if (p && p->id == spacing->id) spacingLast = true;
    if (p && p->id == distance->id) spacingLast = false;
  }
  const auto plain = [&](const pluginhost::Parameter& p, double n) { return plugin.ToPlain(p.id, n); };
  // The default values serve as the room the resolving starts from; the current values are passed
  // separately.
  const Room start{plain(*spacing, spacing->defaultValue), plain(*distance, distance->defaultValue)};
  return ResolveEffectRoom(plain(*spacing, plugin.Normalized(spacing->id)),
                           plain(*distance, plugin.Normalized(distance->id)), spacingLast, start);
}

}  // namespace

core::Result<std::optional<files::TempFile>> OpenOutput(const std::string& path) {
  // An empty path is a success without a file, so callers test the result for an error first and
  // the optional second.
  if (path.empty()) return std::optional<files::TempFile>();
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder, so there is nothing to create.
  if (!parent.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) return tools::Fail(files::ErrUnwritable, "cannot write %q: %s", path, ec.message());
  }
  core::Result<files::TempFile> t = files::TempFile::Create(path);
  if (!t) return t.Err();
  return std::optional<files::TempFile>(std::move(*t));
}

core::Error CheckBand(const BandRange& band, double rate) {
  // Tested first so that a rate too low for every band is reported as such, not as a bad --band.
  // At 200 Hz the limit is 100 Hz, below the lowest band's upper edge of about 112 Hz.
  if (ThirdOctaveBands(rate / 2).empty()) {
    return tools::Fail(ErrMeasure, "at %s Hz no third-octave band from 100 Hz up lies below half the sample rate",
                       core::FormatShortest(rate));
  }
  if (BandsIn(ThirdOctaveBands(rate / 2), band).empty()) {
    return tools::Fail(cli::ErrUsage,
                       "--band: %s holds no third-octave band (100 Hz \u2013 16 kHz, below half the sample rate)",
                       DescribeRange(band));
  }
  return {};
}

core::Result<std::string> ReadStartState(const MeasureJob& job) {
  if (job.loadState.empty()) return std::string();
  return files::ReadFile(job.loadState, kMaxStateBytes);
}

core::Result<EffectResponse> RenderImpulses(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls,
                                            const MeasureJob& job, const std::string& state) {
  EffectResponse r;
  r.ir.rate = job.rate;
  // At least one full block is rendered. At 48000 Hz this is 12000 frames, processed as 4096, 4096
  // and 3808.
  const int64_t frames = std::max<int64_t>(kBlock, static_cast<int64_t>(std::ceil(job.rate * kResponseSeconds)));
  float peak = 0;
  for (int in = 0; in < 2; ++in) {
    // A fresh instance for each input keeps the tail of the first impulse out of the second
    // response.
    core::Result<std::unique_ptr<pluginhost::Plugin>> plugin = pluginhost::Plugin::Create(module, cls);
    if (!plugin) return plugin.Err();
    if (!state.empty()) {
      if (core::Error err = (*plugin)->LoadState(state)) {
        return tools::Fail(pluginhost::ErrState, "cannot load state %q: %v", job.loadState, err);
      }
    }
    // The program and the settings through the controller, as a user's edits before playback.
    core::Result<std::vector<cli::Change>> start = cli::ApplyStart(**plugin, job.program, job.settings);
    if (!start) return start.Err();
    // Both instances are set up alike, so the room and program name are read from the first only.
    if (in == 0) {
      r.room = EffectRoom(**plugin, job);
      r.program = ProgramName(**plugin);
    }
    if (core::Error err = (*plugin)->Start(job.rate, kBlock)) return err;
    std::vector<float> input[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> output[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    float* const inPtrs[2] = {input[0].data(), input[1].data()};
    float* const outPtrs[2] = {output[0].data(), output[1].data()};
    // Only the input under test gets the unit sample; the other stays silent throughout.
    input[in][0] = 1.0f;
    pluginhost::ParameterChanges none;
    for (int64_t pos = 0; pos < frames; pos += kBlock) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(kBlock, frames - pos));
      if (core::Error err = (*plugin)->Process(inPtrs, outPtrs, n, none, pos)) return err;
      for (int o = 0; o < 2; ++o) {
        // Indexed by output first, then input; only the `n` frames just processed are appended.
        r.ir.h[o][in].insert(r.ir.h[o][in].end(), output[o].begin(), output[o].begin() + n);
        for (int32_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(output[o][i]));
      }
      // The input buffer is reused, so without this the impulse would repeat in every block.
      input[in][0] = 0.0f;
    }
    (*plugin)->Stop();
  }
  // Drop the silent tail shared by all four responses.
  size_t keep = 1;
  // Each response is scanned from its end, and only down to the longest length found so far, so
  // `keep` ends as the largest length needed by the four. It starts at 1, so fully silent
  // responses still hold one sample.
  for (const auto& row : r.ir.h) {
    for (const std::vector<float>& h : row) {
      for (size_t i = h.size(); i > keep; --i) {
        // The threshold follows the peak over both passes: a peak of 0.5 discards a tail at or
        // below 5e-13.
        if (std::fabs(h[i - 1]) > kNegligible * peak) {
          keep = i;
          break;
        }
      }
    }
  }
  for (auto& row : r.ir.h) {
    // One common length keeps the four responses aligned sample for sample.
    for (std::vector<float>& h : row) h.resize(keep);
  }
  return r;
}

core::Result<Conditions> ConditionsFor(const pluginhost::ClassInfo& cls, const MeasureJob& job,
                                       const EffectResponse& effect) {
  Conditions conditions;
  conditions.effect = cls.name;
  conditions.settings = effect.program.empty() ? "no program" : core::Format("program %q", effect.program);
  // The heading grows from both ends: a loaded state goes in front of the program, and the
  // settings follow in job order, as in: state "a.bin", program "Wide", Width=3.
  if (!job.loadState.empty()) conditions.settings = core::Format("state %q, ", job.loadState) + conditions.settings;
  for (const cli::Setting& s : job.settings) conditions.settings += core::Format(", %s=%s", s.parameter, s.value);
  conditions.rate = job.rate;
  conditions.position = job.offset;
  conditions.band = job.band;
  // A room given in the job wins over the effect's own distances, which are used only when there
  // is none.
  if (job.room) {
    conditions.room = *job.room;
    conditions.roomFromEffect = false;
  } else if (effect.room) {
    conditions.room = *effect.room;
  } else {
    return tools::Fail(ErrMeasure, "the plug-in has no %q and %q; give the room with --room SPACING,DISTANCE",
                       kSpacingParameter, kDistanceParameter);
  }
  return conditions;
}

core::Error Run(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls, const MeasureJob& job,
                std::FILE* out) {
  core::Result<std::string> state = ReadStartState(job);
  if (!state) return state.Err();
  core::Result<EffectResponse> effect = RenderImpulses(module, cls, job, *state);
  if (!effect) return effect.Err();
  core::Result<Conditions> found = ConditionsFor(cls, job, *effect);
  if (!found) return found.Err();
  const Conditions& conditions = *found;
  // The last entry of kOffsetSteps is taken as the largest, so the room is checked over the full
  // span of positions from offset - reach to offset + reach.
  const double reach = kOffsetSteps[std::size(kOffsetSteps) - 1];
  if (core::Error err = CheckRoom(conditions.room, kHeadRadius, job.offset - reach, job.offset + reach)) return err;
  if (core::Error err = CheckBand(job.band, job.rate)) return err;

  const Measurement m = Simulate(effect->ir, conditions.room, job.offset);
  // Folders and temporary files only once everything else has succeeded.
  core::Result<std::optional<files::TempFile>> plotFile = OpenOutput(job.plot);
  if (!plotFile) return plotFile.Err();
  core::Result<std::optional<files::TempFile>> csvFile = OpenOutput(job.csv);
  if (!csvFile) return csvFile.Err();
  if (*plotFile) {
    core::Result<std::string> png = PlotPng(m, conditions);
    if (!png) return png.Err();
    if (core::Error err = (*plotFile)->WriteAll(*png)) return err;
  }
  if (*csvFile) {
    if (core::Error err = (*csvFile)->WriteAll(Csv(m))) return err;
  }
  // Commits start only after both files are completely written, so a failed write commits neither.
  for (std::optional<files::TempFile>* f : {&*plotFile, &*csvFile}) {
    if (*f) {
      if (core::Error err = (*f)->Commit()) return err;
    }
  }
  std::fputs(Table(m, conditions).c_str(), out);
  for (const std::string* path : {&job.plot, &job.csv}) {
    if (!path->empty()) std::fprintf(out, "wrote %s\n", path->c_str());
  }
  return {};
}

}  // namespace pelmor::measure
