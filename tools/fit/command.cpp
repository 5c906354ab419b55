/*
 * Searches for plug-in settings that suit one room, then writes the requested plot, CSV, state and
 * preset files and prints a report. Run checks the room, the band and the output paths first,
 * builds a reference instance to define the search space, and hands an Evaluator to Search. The
 * start and the best trial are then rendered the same way for the report and curves, while a
 * second instance set to the result supplies display texts and saved state. Outputs gather in
 * memory, and WriteAll puts them on disk only once all of that has succeeded.
 */
#include "tools/fit/command.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/format.h"
#include "tools/cli/progress.h"
#include "tools/cli/render.h"
#include "tools/common/fail.h"
#include "tools/files/files.h"
#include "tools/files/lv2preset.h"
#include "tools/files/vstpreset.h"
#include "tools/fit/evaluator.h"
#include "tools/fit/lv2_preset.h"
#include "tools/fit/plot.h"
#include "tools/fit/report.h"
#include "tools/fit/search.h"
#include "tools/fit/space.h"
#include "tools/pluginhost/plugin.h"

namespace pelmor::fit {
namespace {

// A file to write once everything has succeeded.
struct Output {
  std::string path;
  std::string bytes;
};

// A fresh instance set up as the job's start with `settings` on top.
core::Result<std::unique_ptr<pluginhost::Plugin>> SetUp(const std::shared_ptr<pluginhost::Module>& module,
                                                        const pluginhost::ClassInfo& cls, const FitJob& job,
                                                        const std::string& state,
                                                        const std::vector<cli::Setting>& settings) {
  // The order matters: saved state first, then the factory program, then the settings, so that
  // each step can override the one before.
  core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::Create(module, cls);
  if (!p) return p.Err();
  if (!state.empty()) {
    if (core::Error err = (*p)->LoadState(state)) {
      return tools::Fail(pluginhost::ErrState, "cannot load state %q: %v", job.start.loadState, err);
    }
  }
  std::vector<cli::Setting> all = job.start.settings;
  // Appended last, so the search's values win over a --set of the same parameter.
  all.insert(all.end(), settings.begin(), settings.end());
  core::Result<std::vector<cli::Change>> applied = cli::ApplyStart(**p, job.start.program, all);
  if (!applied) return applied.Err();
  return p;
}

// The start's own options, as a user types them.
std::vector<std::string> StartArgs(const measure::MeasureJob& start) {
  std::vector<std::string> args;
  if (!start.loadState.empty()) args.push_back("--load-state " + ShellWord(start.loadState));
  if (!start.program.empty()) args.push_back("--program " + ShellWord(start.program));
  // Name and value go through ShellWord joined, so that a value containing a space stays in one
  // argument with its name.
  for (const cli::Setting& s : start.settings) args.push_back("--set " + ShellWord(s.parameter + "=" + s.value));
  return args;
}

// The plot's curves of one setting from figures at `offsets`.
Curves CurvesOf(const std::vector<std::vector<measure::BandFigures>>& figures, const std::vector<double>& offsets,
                const std::vector<measure::Band>& bands, const Criteria& c) {
  Curves out;
  const std::vector<double> positions = HeadPositions(c.sweetSpot);
  // `offsets` must contain 0.0 exactly, because this index picks the row of `figures` used for the
  // centre and colour curves.
  const size_t centre = static_cast<size_t>(std::find(offsets.begin(), offsets.end(), 0.0) - offsets.begin());
  out.across.assign(bands.size(), 0.0);
  for (size_t o = 0; o < offsets.size(); ++o) {
    // `offsets` also holds the positions of the report's table, which do not belong in the sweet
    // spot's average.
    if (std::find(positions.begin(), positions.end(), offsets[o]) == positions.end()) continue;
    for (size_t b = 0; b < bands.size(); ++b) {
      // Each head position adds its share of the mean, a third each for three positions. The sum
      // is a full mean only when every head position occurs in `offsets`.
      out.across[b] += figures[o][b].effect.Worse() / static_cast<double>(positions.size());
    }
  }
  for (const measure::BandFigures& f : figures[centre]) out.centre.push_back(f.effect.Worse());
  for (const measure::Sides& s : measure::Colouring(figures[centre], bands, c.band)) out.colour.push_back(s.Farthest());
  return out;
}

// Works in two passes: every file is written in full under a temporary name before the first is
// committed. A full disk in the first pass therefore leaves no output behind, as the vector's
// destructor removes the temporaries. Commits follow the order of `outputs`, and those already
// made stay if a later one fails.
core::Error WriteAll(const std::vector<Output>& outputs, bool force) {
  std::vector<files::TempFile> temps;
  for (const Output& o : outputs) {
    core::Result<std::optional<files::TempFile>> t = measure::OpenOutput(o.path);
    if (!t) return t.Err();
    if (core::Error err = (*t)->WriteAll(o.bytes)) return err;
    temps.push_back(std::move(**t));
  }
  for (files::TempFile& t : temps) {
    if (core::Error err = force ? t.Commit() : t.CommitNew()) return err;
  }
  return {};
}

}  // namespace

std::string VstPresetPath(const pluginhost::Module& module, const pluginhost::ClassInfo& cls, const std::string& home,
                          const std::string& name) {
  // The class's own vendor comes first; the module's fills in when the class names none.
  const std::string& vendor = cls.vendor.empty() ? module.Info().vendor : cls.vendor;
  return files::VstPresetFolder(home, vendor, cls.name) + "/" + name + std::string(files::kVstPresetSuffix);
}

core::Error Run(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls, const FitJob& job,
                std::FILE* out, std::FILE* err) {
  // The caller must have set a room, since it is dereferenced here.
  const measure::Room room = *job.start.room;
  const Criteria& criteria = job.criteria;
  // The farthest the head moves to either side, in the sweet spot or in the table. The last entry
  // of kOffsetSteps is taken as the largest, so the steps must stay in ascending order.
  const double reach = std::max(criteria.sweetSpot, measure::kOffsetSteps[std::size(measure::kOffsetSteps) - 1]);
  if (core::Error e = measure::CheckRoom(room, measure::kHeadRadius, -reach, reach)) return e;
  if (core::Error e = measure::CheckBand(criteria.band, job.start.rate)) return e;

  // Where the results go, checked before the search.
  std::string presetPath;
  if (!job.vst3Preset.empty()) {
    if (job.home.empty()) return tools::Fail(files::ErrUnwritable, "cannot find ~/.vst3: HOME is not set");
    presetPath = VstPresetPath(*module, cls, job.home, job.vst3Preset);
  }
  Lv2PresetPaths lv2Paths;
  if (!job.lv2Preset.empty()) {
    if (job.home.empty()) return tools::Fail(files::ErrUnwritable, "cannot find ~/.lv2: HOME is not set");
    lv2Paths = Lv2PresetPathsOf(job.home, job.lv2Preset);
  }
  std::vector<std::string> paths;
  // Outputs that were not asked for have empty paths and are skipped. A path named twice is
  // refused here, because the second commit would otherwise replace the first file or fail on it
  // after the whole search.
  for (const std::string* path : {&job.plot, &job.csv, &job.saveState, static_cast<const std::string*>(&presetPath),
                                  static_cast<const std::string*>(&lv2Paths.preset),
                                  static_cast<const std::string*>(&lv2Paths.manifest)}) {
    if (path->empty()) continue;
    if (std::find(paths.begin(), paths.end(), *path) != paths.end()) {
      return tools::Fail(cli::ErrUsage, "%q is named for two of fit's outputs", *path);
    }
    if (core::Error e = files::CheckWritable(*path, job.force)) return e;
    paths.push_back(*path);
  }

  // The start, and what may change.
  core::Result<std::string> state = measure::ReadStartState(job.start);
  if (!state) return state.Err();
  core::Result<std::unique_ptr<pluginhost::Plugin>> reference = SetUp(module, cls, job, *state, {});
  if (!reference) return reference.Err();
  core::Result<Space> space = Space::Make(**reference, job.keep, room.distance);
  if (!space) return space.Err();
  if (!job.lv2Preset.empty()) {
    // The values are dropped here. The call only brings out a failure before the search instead of
    // after it; the fitted values are read further down.
    if (core::Result<std::vector<files::Lv2PortValue>> ports = Lv2PortValues(**reference); !ports) return ports.Err();
  }

  Evaluator evaluator(module, cls, job.start, *state, room, criteria);
  const Budget budget;
  cli::Progress bar(job.progress, err, "fit");
  const auto t0 = std::chrono::steady_clock::now();
  core::Result<Found> found =
      Search(*space, evaluator, budget, [&](int done, int total) { bar.Update(done, total); });
  bar.Finish();
  if (!found) return found.Err();
  // `best` is empty when no trial met the constraints. The one that came closest is then
  // described, and nothing is written.
  if (!found->best) {
    return tools::Fail(ErrNoFit, "no setting found meets the constraints; the closest is %s",
                       DescribeBroken(found->leastBroken.score, evaluator.Bands()));
  }
  // Refers into `found`, which must stay alive and unchanged to the end of the function.
  const Trial& result = *found->best;

  // The start and the result as measure renders them.
  core::Result<measure::EffectResponse> before = measure::RenderImpulses(module, cls, evaluator.JobFor({}), *state);
  if (!before) return before.Err();
  core::Result<measure::EffectResponse> after =
      measure::RenderImpulses(module, cls, evaluator.JobFor(result.settings), *state);
  if (!after) return after.Err();
  core::Result<measure::Conditions> conditions = measure::ConditionsFor(cls, job.start, *before);
  if (!conditions) return conditions.Err();

  Report r;
  r.effect = cls.name;
  r.conditions = *conditions;
  r.criteria = criteria;
  r.startArgs = StartArgs(job.start);
  r.result = result.settings;
  // A result without settings means that the start was not beaten.
  r.improved = !result.settings.empty();
  r.start = found->start.score;
  r.fitted = result.score;
  r.startTable = measure::Simulate(before->ir, room, 0);
  r.fittedTable = measure::Simulate(after->ir, room, 0);
  r.startPeak = measure::PeakGain(before->ir);
  r.fittedPeak = measure::PeakGain(after->ir);
  r.evaluations = evaluator.Renders();
  // Counted from just before the search, so it includes the two renders above.
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  core::Result<std::unique_ptr<pluginhost::Plugin>> fitted = SetUp(module, cls, job, *state, result.settings);
  if (!fitted) return fitted.Err();
  PlotData plot;
  for (std::string_view name : kSearched) {
    // The lookup's result is used directly, so each name in kSearched has to be a parameter of the
    // plug-in.
    const pluginhost::Parameter p = *(*fitted)->FindParameter(name);
    SettingRow row{p.title, p.units, (*reference)->FormatValue(p.id, (*reference)->Normalized(p.id)),
                   (*fitted)->FormatValue(p.id, (*fitted)->Normalized(p.id)), false};
    // Compared with the parameter's title, so Kept must hold titles for a row to be marked.
    for (const std::string& k : space->Kept()) row.kept = row.kept || k == p.title;
    plot.settings.push_back(row.name + " " + row.result + (row.units.empty() ? "" : " " + row.units));
    r.rows.push_back(row);
  }

  std::vector<Output> outputs;
  if (!job.plot.empty() || !job.csv.empty()) {
    // Both heard across the sweet spot and at the table's offsets.
    std::vector<double> offsets = HeardAt(criteria.sweetSpot);
    for (double step : measure::kOffsetSteps) {
      for (double o : {-step, step}) {
        // Adds only offsets not heard yet. A step of 0 would come up as -0.0 and 0.0, which
        // compare equal and so enter once.
        if (std::find(offsets.begin(), offsets.end(), o) == offsets.end()) offsets.push_back(o);
      }
    }
    // Sorted before the listener is made, because its figures are indexed by position in this list
    // and must keep matching it.
    std::sort(offsets.begin(), offsets.end());
    // Bands are limited by half the sample rate: 24000 Hz at a rate of 48000.
    const std::vector<measure::Band> bands = measure::ThirdOctaveBands(job.start.rate / 2);
    // One listener serves both responses, so `a` and `b` have the same offsets and bands and can
    // be compared entry by entry.
    const measure::Listener listener(room, bands, offsets);
    const std::vector<std::vector<measure::BandFigures>> a = listener.Figures(before->ir);
    const std::vector<std::vector<measure::BandFigures>> b = listener.Figures(after->ir);
    if (!job.plot.empty()) {
      plot.effect = cls.name;
      plot.start = conditions->settings;
      plot.summary = SummaryLine(r.start, r.fitted, criteria);
      plot.room = room;
      plot.rate = job.start.rate;
      plot.criteria = criteria;
      plot.bands = bands;
      for (const measure::BandFigures& f : r.startTable.At(0)) plot.roomAlone.push_back(f.room.Worse());
      plot.before = CurvesOf(a, offsets, bands, criteria);
      plot.after = CurvesOf(b, offsets, bands, criteria);
      core::Result<std::string> png = FitPlotPng(plot);
      if (!png) return png.Err();
      outputs.push_back({job.plot, *png});
    }
    if (!job.csv.empty()) outputs.push_back({job.csv, FitCsv(bands, offsets, a, b, criteria.band)});
  }
  if (!job.saveState.empty() || !presetPath.empty()) {
    // Saved once, so the state file and the preset hold identical bytes.
    core::Result<std::string> bytes = (*fitted)->SaveState();
    if (!bytes) return bytes.Err();
    if (!job.saveState.empty()) outputs.push_back({job.saveState, *bytes});
    // The controller's state is the component's own.
    if (!presetPath.empty()) outputs.push_back({presetPath, files::VstPreset(cls.cid, *bytes, *bytes)});
  }
  if (!job.lv2Preset.empty()) {
    core::Result<std::vector<files::Lv2PortValue>> values = Lv2PortValues(**fitted);
    if (!values) return values.Err();
    const files::Lv2PresetBundle bundle = files::Lv2Preset(kLv2PluginURI, kLv2BundlePrefix, job.lv2Preset, *values);
    // The preset's file before the manifest that points hosts at it.
    outputs.push_back({lv2Paths.preset, bundle.preset});
    outputs.push_back({lv2Paths.manifest, bundle.manifest});
  }
  // The first point at which anything reaches the output paths; every earlier return leaves them
  // untouched.
  if (core::Error e = WriteAll(outputs, job.force)) return e;

  // Printed after the commits, so a report on `out` means that the files listed below it are in
  // place.
  std::fputs(ReportText(r).c_str(), out);
  for (const Output& o : outputs) std::fprintf(out, "wrote %s\n", o.path.c_str());
  return {};
}

}  // namespace pelmor::fit
