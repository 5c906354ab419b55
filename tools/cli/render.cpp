/*
 * Runs an audio file through the plug-in and measures the result. Render checks the inputs, brings
 * the plug-in to its starting point, and merges starting values and automation into one list of
 * changes ordered by frame. It then processes block after block, handing over the changes that
 * fall inside the current one. Silence is fed after the input to flush latency and tail, and the
 * first latency frames of output are dropped, so that output and input line up. State and audio
 * are committed after the loop has ended.
 */
#include "tools/cli/render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "core/format.h"
#include "tools/audio/audio_file.h"
#include "tools/cli/automation.h"
#include "tools/common/fail.h"
#include "tools/files/files.h"
#include "tools/pluginhost/parameter_changes.h"

namespace pelmor::cli {
namespace {

constexpr size_t kMaxStateBytes = 64u << 20;
constexpr size_t kMaxAutomationBytes = 64u << 20;
constexpr double kMaxTailSeconds = 30;

core::Result<pluginhost::Parameter> Settable(const pluginhost::Plugin& plugin, std::string_view name) {
  core::Result<pluginhost::Parameter> p = plugin.FindParameter(name);
  // The lookup error is passed on unchanged, which lets Render tell an unknown name from a
  // read-only parameter by the error kind.
  if (!p) return p;
  if (p->Has(vst3::ParameterInfo::kIsReadOnly)) {
    return tools::Fail(pluginhost::ErrBadValue, "parameter %q is read-only", p->title);
  }
  return p;
}

std::string Dbfs(float peak) {
  // Zero has no finite logarithm, so silence gets its own text. A peak of 0.5 gives 20 *
  // log10(0.5) = -6.02, shown as -6.0 dBFS.
  if (!(peak > 0)) return "-inf dBFS";
  return core::FormatFixed(20.0 * std::log10(static_cast<double>(peak)), 1) + " dBFS";
}

}  // namespace

core::Result<std::vector<Change>> ResolveSettings(const pluginhost::Plugin& plugin, const std::vector<Setting>& settings) {
  std::vector<Change> out;
  for (const Setting& s : settings) {
    core::Result<pluginhost::Parameter> p = Settable(plugin, s.parameter);
    if (!p) return p.Err();
    core::Result<double> v = plugin.ParseValue(*p, s.value);
    if (!v) return v.Err();
    out.push_back(Change{0, p->id, *v});
  }
  return out;
}

core::Result<std::vector<Change>> ApplyStart(pluginhost::Plugin& plugin, const std::string& program,
                                             const std::vector<Setting>& settings) {
  std::vector<Change> changes;
  if (!program.empty()) {
    core::Result<pluginhost::ProgramChoice> prog = plugin.FindProgram(program);
    if (!prog) return prog.Err();
    if (core::Error err = plugin.SetNormalized(prog->parameter, prog->normalized)) return err;
    changes.push_back(Change{0, prog->parameter, prog->normalized});
  }
  // All settings are resolved before the first one is applied, so a misspelt name cannot leave
  // half of them set. The program is already in place by then, and a setting for the same
  // parameter overrides it.
  core::Result<std::vector<Change>> resolved = ResolveSettings(plugin, settings);
  if (!resolved) return resolved.Err();
  for (const Change& c : *resolved) {
    if (core::Error err = plugin.SetNormalized(c.id, c.value)) return err;
    changes.push_back(c);
  }
  return changes;
}

core::Result<RenderSummary> Render(pluginhost::Plugin& plugin, const RenderJob& job, Progress& progress) {
  RenderSummary sum;
  sum.output = job.output;

  // Everything that can be checked is checked before any output exists.
  std::vector<AutomationLine> automation;
  if (!job.automation.empty()) {
    core::Result<std::string> text = files::ReadFile(job.automation, kMaxAutomationBytes);
    if (!text) return text.Err();
    core::Result<std::vector<AutomationLine>> lines = ParseAutomation(*text, job.automation);
    if (!lines) return lines.Err();
    automation = std::move(*lines);
  }
  std::optional<std::string> state;
  if (!job.loadState.empty()) {
    core::Result<std::string> bytes = files::ReadFile(job.loadState, kMaxStateBytes);
    if (!bytes) return bytes.Err();
    state = std::move(*bytes);
  }

  core::Result<audio::Reader> reader = audio::Reader::Open(job.input);
  if (!reader) return reader.Err();
  const audio::FileInfo info = reader->Info();
  if (info.channels == 1) {
    return tools::Fail(ErrInput, "%q is mono; the effect works on stereo files only", job.input);
  }
  if (info.channels != 2) {
    return tools::Fail(ErrInput, "%q has %d channels; the effect works on stereo files only", job.input,
                       info.channels);
  }
  if (info.sampleRate <= 0) return tools::Fail(ErrInput, "%q has no valid sample rate", job.input);
  if (info.frames == 0) return tools::Fail(ErrInput, "%q contains no audio", job.input);
  core::Result<int> format = audio::OutputFormatFor(job.output, info.format);
  if (!format) return format.Err();
  sum.sampleRate = info.sampleRate;

  // The plug-in's starting point: state, then program, then single settings.
  if (state) {
    // Loaded ahead of program and settings, so that those adjust the state instead of being
    // overwritten by it.
    if (core::Error err = plugin.LoadState(*state)) {
      return tools::Fail(pluginhost::ErrState, "cannot load state %q: %v", job.loadState, err);
    }
  }
  core::Result<std::vector<Change>> initial = ApplyStart(plugin, job.program, job.settings);
  if (!initial) return initial.Err();
  std::vector<Change> changes = std::move(*initial);

  // Automation: resolved against the plug-in and placed on the input's clock.
  std::vector<Change> timed;
  for (const AutomationLine& line : automation) {
    core::Result<pluginhost::Parameter> p = Settable(plugin, line.parameter);
    // The error kind survives the new text: an unknown name stays ErrUnknownParameter, and other
    // failures, such as a read-only parameter, become ErrBadValue.
    if (!p) return tools::Fail(p.Err().Is(pluginhost::ErrUnknownParameter) ? pluginhost::ErrUnknownParameter : pluginhost::ErrBadValue,
                               "%s line %d: %v", job.automation, line.line, p.Err());
    if (!p->Has(vst3::ParameterInfo::kCanAutomate)) {
      return tools::Fail(pluginhost::ErrBadValue, "%s line %d: parameter %q cannot be automated", job.automation, line.line,
                         p->title);
    }
    core::Result<double> v = plugin.ParseValue(*p, line.value);
    if (!v) return tools::Fail(pluginhost::ErrBadValue, "%s line %d: %v", job.automation, line.line, v.Err());
    const int64_t frame = line.time.ToSample(info.sampleRate);
    // Frames count from 0, so in an input of 48000 frames a change at 48000 is already too late.
    // It is dropped with a warning and the render goes on.
    if (info.frames > 0 && frame >= info.frames) {
      sum.warnings.push_back(core::Format("%s line %d: %s s is after the end of the input (%s s); ignored",
                                          job.automation, line.line,
                                          core::FormatFixed(static_cast<double>(frame) / info.sampleRate, 3),
                                          core::FormatFixed(static_cast<double>(info.frames) / info.sampleRate, 3)));
      continue;
    }
    timed.push_back(Change{frame, p->id, *v});
  }
  // The block loop walks the list once without going back, so it has to be in order. A stable sort
  // keeps lines for the same frame in file order. The starting values, all at frame 0, stay in
  // front because the timed changes are appended behind them.
  std::stable_sort(timed.begin(), timed.end(), [](const Change& a, const Change& b) { return a.frame < b.frame; });
  changes.insert(changes.end(), timed.begin(), timed.end());

  const int block = job.blockSize;
  if (core::Error err = plugin.Start(info.sampleRate, block)) return err;
  // Latency and tail are asked for after Start, once sample rate and block size are set.
  const int64_t latency = plugin.LatencySamples();
  const uint32_t tailSamples = plugin.TailSamples();
  // An endless tail cannot be rendered out and adds nothing. A finite one is capped at 30 seconds,
  // which is 1440000 samples at 48 kHz.
  const int64_t tail = tailSamples == vst3::kInfiniteTail
                           ? 0
                           : std::min<int64_t>(tailSamples, static_cast<int64_t>(kMaxTailSeconds * info.sampleRate));

  // Creating the state file here means that a failure to do so ends the job before any audio is
  // processed.
  std::optional<files::TempFile> stateFile;
  if (!job.saveState.empty()) {
    core::Result<files::TempFile> t = files::TempFile::Create(job.saveState);
    if (!t) return t.Err();
    stateFile.emplace(std::move(*t));
  }
  core::Result<audio::Writer> writer = audio::Writer::Create(job.output, *format, 2, info.sampleRate);
  if (!writer) return writer.Err();

  std::vector<float> interleaved(static_cast<size_t>(block) * 2);
  std::vector<float> in[2] = {std::vector<float>(block), std::vector<float>(block)};
  std::vector<float> out[2] = {std::vector<float>(block), std::vector<float>(block)};
  float* const inPtrs[2] = {in[0].data(), in[1].data()};
  float* const outPtrs[2] = {out[0].data(), out[1].data()};
  pluginhost::ParameterChanges blockChanges;
  size_t next = 0;
  int64_t pos = 0;
  // Example: 1000 input frames, blocks of 512, latency 100 and no tail take three passes of 512,
  // 488 + 24 and 76 frames. Of these 1100 frames the first 100 are skipped, which leaves 1000
  // written.
  int64_t extra = latency + tail;  // silence fed after the input
  bool inputDone = false;
  const int64_t total = info.frames > 0 ? info.frames + extra : 0;

  for (;;) {
    int64_t n = 0;
    if (!inputDone) {
      core::Result<int64_t> got = reader->Read(interleaved.data(), block);
      if (!got) return got.Err();
      n = *got;
      // A short read marks the end. An input that fills its last block exactly is noticed one pass
      // later, when 0 frames are read and the block holds padding alone.
      if (n < block) inputDone = true;
      for (int64_t i = 0; i < n; ++i) {
        in[0][i] = interleaved[2 * i];
        in[1][i] = interleaved[2 * i + 1];
      }
    }
    // Pad the last input block (and then whole blocks) with silence for
    // latency and tail.
    const int64_t pad = std::min<int64_t>(block - n, extra);
    std::fill(in[0].begin() + n, in[0].begin() + n + pad, 0.0f);
    std::fill(in[1].begin() + n, in[1].begin() + n + pad, 0.0f);
    n += pad;
    extra -= pad;
    if (n == 0) break;

    blockChanges.Clear();
    // The index next carries over between blocks, so no change is sent twice. Offsets are relative
    // to the block: frame 700 in the block starting at 512 becomes 188.
    for (; next < changes.size() && changes[next].frame < pos + n; ++next) {
      blockChanges.Add(changes[next].id, static_cast<int32_t>(std::max<int64_t>(0, changes[next].frame - pos)),
                       changes[next].value);
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (core::Error err = plugin.Process(inPtrs, outPtrs, static_cast<int32_t>(n), blockChanges, pos)) return err;
    sum.processSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // The clamp covers a latency longer than a block: with latency 600 and blocks of 512, the
    // first pass skips all 512 frames, the second 88 and later ones none.
    const int64_t skip = std::clamp<int64_t>(latency - pos, 0, n);
    int64_t w = 0;
    // The input held in interleaved has already been split into channels, so the buffer can be
    // reused for the output. Peaks count only frames that are written.
    for (int64_t i = skip; i < n; ++i, ++w) {
      for (int c = 0; c < 2; ++c) {
        const float v = out[c][i];
        interleaved[2 * w + c] = v;
        sum.peak[c] = std::max(sum.peak[c], std::fabs(v));
      }
    }
    if (core::Error err = writer->Write(interleaved.data(), w)) return err;
    sum.frames += w;
    // The position advances by processed frames, not written ones, because change offsets and the
    // latency skip are both measured from it.
    pos += n;
    progress.Update(pos, total);
  }
  plugin.Stop();
  progress.Finish();

  if (stateFile) {
    core::Result<std::string> bytes = plugin.SaveState();
    if (!bytes) return bytes.Err();
    if (core::Error err = stateFile->WriteAll(*bytes)) return err;
    if (core::Error err = stateFile->Commit()) return err;
  }
  if (core::Error err = writer->Commit()) return err;
  return sum;
}

std::string SummaryLine(const RenderSummary& s) {
  const double seconds = s.Seconds();
  // The ratio needs a processing time above zero, so a run too short for the clock to measure is
  // called instant.
  const std::string speed =
      s.processSeconds > 0 ? core::Format("%sx real time", core::FormatFixed(seconds / s.processSeconds, 0)) : "instant";
  return core::Format("%s: %s s at %d Hz, processed in %s s (%s), peak L %s, R %s", s.output,
                      core::FormatFixed(seconds, 2), s.sampleRate, core::FormatFixed(s.processSeconds, 3), speed,
                      Dbfs(s.peak[0]), Dbfs(s.peak[1]));
}

}  // namespace pelmor::cli
