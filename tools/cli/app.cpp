/*
 * Turns one command line into an exit status. Run parses the arguments into Options, RunCommand
 * dispatches on the command, and failures travel back as core::Error values that Run prints and
 * maps to a status. Commands that need the plug-in first go through LoadModule, which finds the
 * bundle, loads it and picks its effect class. Rendering then creates a plug-in instance per job,
 * while measure and fit receive the module and class themselves. Results go to `out`, and
 * warnings, progress and errors to `err`.
 */
#include "tools/cli/app.h"

#include <sys/stat.h>

#include <filesystem>

#include "core/format.h"
#include "tools/audio/audio_file.h"
#include "tools/cli/editor.h"
#include "tools/cli/info.h"
#include "tools/cli/options.h"
#include "tools/cli/render.h"
#include "tools/common/fail.h"
#include "tools/demo/piece.h"
#include "tools/pluginhost/module.h"
#include "tools/pluginhost/plugin.h"
#include "tools/fit/command.h"
#include "tools/measure/command.h"

#include <sndfile.h>

namespace pelmor::cli {
namespace {

inline constexpr core::ErrorKind ErrNoPlugin{"cli: plug-in not found"};
inline constexpr core::ErrorKind ErrDemo{"cli: demo failed"};

constexpr const char* kBundle = "Auralind.vst3";
constexpr const char* kVersion = "auralind 1.0.0";
// Used both to generate the piece and to label the WAV file; the two must agree or the piece plays
// at the wrong speed and pitch.
constexpr int kDemoRate = 48000;
constexpr const char* kDemoProgram = "Tavrin's Space";

// True for a folder as well as a file, and follows symbolic links. A stat failure of whatever
// cause counts as absent.
bool Exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

// Works on the text alone, without touching the disk: "/b/bin/auralind" gives "/b/bin",
// "/auralind" gives "/", and a bare "auralind" gives ".".
std::string Parent(const std::string& p) {
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

// The shared pointer keeps a reference to the module for as long as the class taken from it is in
// use.
struct Loaded {
  std::shared_ptr<pluginhost::Module> module;
  pluginhost::ClassInfo cls;
};

// Stops at the first step that fails and hands its error on unchanged.
core::Result<Loaded> LoadModule(const std::string& explicitPath, const Environment& env) {
  core::Result<std::string> path = LocatePlugin(explicitPath, env);
  if (!path) return path.Err();
  core::Result<std::shared_ptr<pluginhost::Module>> m = pluginhost::Module::Load(*path);
  if (!m) return m.Err();
  core::Result<pluginhost::ClassInfo> cls = (*m)->EffectClass();
  if (!cls) return cls.Err();
  return Loaded{*m, *cls};
}

// Creates a new plug-in for each call, so the second demo render does not start from the state the
// first one left. The instance is gone on return; the summary is all that survives.
core::Result<RenderSummary> RenderWith(const Loaded& l, const RenderJob& job, const Environment& env,
                                       std::FILE* err) {
  core::Result<std::unique_ptr<pluginhost::Plugin>> plugin = pluginhost::Plugin::Create(l.module, l.cls);
  if (!plugin) return plugin.Err();
  Progress progress(env.progress, err, "render");
  return Render(**plugin, job, progress);
}

void PrintWarnings(const RenderSummary& s, std::FILE* err) {
  for (const std::string& w : s.warnings) std::fprintf(err, "auralind: warning: %s\n", w.c_str());
}

core::Error WriteDemoPiece(const std::string& path) {
  const demo::Stereo piece = demo::GeneratePiece(kDemoRate);
  // The channel count of 2 must match the interleaving below: frame i lands at samples 2i and
  // 2i+1, so frame 3 fills 6 and 7.
  core::Result<audio::Writer> w = audio::Writer::Create(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kDemoRate);
  if (!w) return w.Err();
  std::vector<float> inter(piece.left.size() * 2);
  for (size_t i = 0; i < piece.left.size(); ++i) {
    inter[2 * i] = piece.left[i];
    inter[2 * i + 1] = piece.right[i];
  }
  // The length is in frames, not samples, hence the size of one channel rather than of the
  // interleaved buffer.
  if (core::Error err = w->Write(inter.data(), static_cast<int64_t>(piece.left.size()))) return err;
  // Without Commit the file would not appear under its own name, and the renders that read it next
  // would find nothing.
  return w->Commit();
}

core::Error RunDemo(const Options& o, const Environment& env, std::FILE* out, std::FILE* err) {
  // Loading comes first, so a missing plug-in fails before a folder or file is made.
  core::Result<Loaded> l = LoadModule(o.plugin, env);
  if (!l) return l.Err();
  std::error_code ec;
  // A folder that already exists is no error here; the error_code overload reports file system
  // failures in `ec` instead of throwing.
  std::filesystem::create_directories(o.outDir, ec);
  if (ec) return tools::Fail(ErrDemo, "cannot create %q: %s", o.outDir, ec.message());

  const std::string input = o.outDir + "/demo-input.wav";
  if (core::Error e = WriteDemoPiece(input)) return e;
  std::fprintf(out, "demo: wrote %s: the %s s test piece at %d Hz (hard-panned tones, then noise bursts)\n",
               input.c_str(), core::FormatShortest(demo::kPieceSeconds).c_str(), kDemoRate);

  struct Variant {
    const char* file;
    const char* program;
    const char* what;
  };
  const Variant variants[] = {{"demo-default.wav", "", "default settings"},
                              {"demo-tavrins-space.wav", kDemoProgram, "program \"Tavrin's Space\""}};
  for (const Variant& v : variants) {
    RenderJob job;
    job.input = input;
    job.output = o.outDir + "/" + v.file;
    job.program = v.program;
    job.blockSize = o.blockSize;
    core::Result<RenderSummary> s = RenderWith(*l, job, env, err);
    // The first failed render ends the demo; the input and a finished earlier render stay on disk.
    if (!s) return s.Err();
    PrintWarnings(*s, err);
    std::fprintf(out, "demo: %s: %s\n", v.what, SummaryLine(*s).c_str());
  }
  std::fprintf(out, "demo: compare %s with the two renders on loudspeakers\n", input.c_str());
  return {};
}

// Shared by measure and fit, so both read the same options alike.
measure::MeasureJob MeasureJobOf(const Options& o) {
  measure::MeasureJob job;
  job.settings = o.settings;
  job.program = o.program;
  job.loadState = o.loadState;
  job.rate = o.rate;
  // Without --room the job's room stays unset rather than being filled with zeros.
  if (o.hasRoom) job.room = measure::Room{o.roomSpacing, o.roomDistance};
  job.offset = o.offset;
  job.band = o.band;
  job.plot = o.plot;
  job.csv = o.csv;
  return job;
}

core::Error RunCommand(const Options& o, const Environment& env, std::FILE* out, std::FILE* err) {
  switch (o.command) {
    case Command::Help:
      std::fputs(std::string(UsageText()).c_str(), out);
      return {};
    case Command::Version:
      std::fprintf(out, "%s\n", kVersion);
      return {};
    case Command::Info: {
      core::Result<Loaded> l = LoadModule(o.plugin, env);
      if (!l) return l.Err();
      core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::Create(l->module, l->cls);
      if (!p) return p.Err();
      std::fputs(DescribePlugin(*l->module, **p).c_str(), out);
      return {};
    }
    case Command::Render: {
      core::Result<Loaded> l = LoadModule(o.plugin, env);
      if (!l) return l.Err();
      // Filled by position, so the order must follow RenderJob's fields. Most neighbours are
      // strings, and two swapped ones would still compile.
      RenderJob job{o.input, o.output, o.settings, o.program, o.loadState, o.saveState, o.automation, o.blockSize};
      core::Result<RenderSummary> s = RenderWith(*l, job, env, err);
      if (!s) return s.Err();
      PrintWarnings(*s, err);
      std::fprintf(out, "%s\n", SummaryLine(*s).c_str());
      return {};
    }
    case Command::Demo:
      return RunDemo(o, env, out, err);
    case Command::Editor: {
      core::Result<Loaded> l = LoadModule(o.plugin, env);
      if (!l) return l.Err();
      core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::Create(l->module, l->cls);
      if (!p) return p.Err();
      return ShowEditor(**p, EditorJob{o.settings, o.program, o.scale, o.screenshot, o.ticks}, out);
    }
    case Command::Measure: {
      core::Result<Loaded> l = LoadModule(o.plugin, env);
      if (!l) return l.Err();
      return measure::Run(l->module, l->cls, MeasureJobOf(o), out);
    }
    case Command::Fit: {
      core::Result<Loaded> l = LoadModule(o.plugin, env);
      if (!l) return l.Err();
      fit::FitJob job;
      job.start = MeasureJobOf(o);
      // The start job came with the user's plot and CSV paths; in a fit those belong to the job as
      // a whole and are set on it below.
      job.start.plot.clear();
      job.start.csv.clear();
      job.criteria = fit::Criteria{o.band, o.sweetSpot};
      job.keep = o.keep;
      job.plot = o.plot;
      job.csv = o.csv;
      job.saveState = o.saveState;
      job.vst3Preset = o.vst3Preset;
      job.lv2Preset = o.lv2Preset;
      job.force = o.force;
      job.home = env.home;
      job.progress = env.progress;
      return fit::Run(l->module, l->cls, job, out, err);
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> PluginCandidates(const Environment& env) {
  std::vector<std::string> c;
  // Two steps up from the program: "/b/bin/auralind" leads to "/b/vst3/Auralind.vst3". An empty
  // executable or home drops its entry, so the list has two to four.
  if (!env.executable.empty()) c.push_back(Parent(Parent(env.executable)) + "/vst3/" + kBundle);
  if (!env.home.empty()) c.push_back(env.home + "/.vst3/" + kBundle);
  c.push_back(std::string("/usr/local/lib/vst3/") + kBundle);
  c.push_back(std::string("/usr/lib/vst3/") + kBundle);
  return c;
}

core::Result<std::string> LocatePlugin(const std::string& explicitPath, const Environment& env) {
  // Returned without a check that it exists, and with no fallback to the candidates.
  if (!explicitPath.empty()) return explicitPath;
  for (const std::string& p : PluginCandidates(env)) {
    // Tests the library path inside the bundle, so a bundle folder without it does not hide a
    // later candidate. The result is still the bundle's path.
    if (Exists(pluginhost::BundleLibrary(p))) return p;
  }
  return tools::Fail(ErrNoPlugin,
                     "no %s found next to this program, in ~/.vst3, /usr/local/lib/vst3 or /usr/lib/vst3; "
                     "build and install it, or pass --plugin PATH",
                     kBundle);
}

int Run(std::span<const std::string> args, const Environment& env, std::FILE* out, std::FILE* err) {
  core::Result<Options> o = ParseOptions(args);
  if (!o) {
    std::fprintf(err, "auralind: %s\n", o.Err().String().c_str());
    return kExitUsage;
  }
  core::Error e;
  // Exceptions derived from std::exception become an ordinary error here and end with
  // kExitFailure.
  try {
    e = RunCommand(*o, env, out, err);
  } catch (const std::exception& ex) {
    e = core::Error::WithText(std::string("internal error: ") + ex.what());
  }
  // Flushed before the error is printed, so that results come ahead of it when both streams share
  // a terminal.
  std::fflush(out);
  if (e) {
    std::fprintf(err, "auralind: %s\n", e.String().c_str());
    // A value out of a parameter's range comes to light after parsing, yet counts as a usage
    // mistake like a bad option.
    return e.Is(ErrUsage) || e.Is(pluginhost::ErrOutOfRange) ? kExitUsage : kExitFailure;
  }
  return kExitOk;
}

}  // namespace pelmor::cli
