/*
 * Builds a private home directory for Ardour and runs its tools there, so that tests neither read
 * nor change the real user's settings. The constructor lays out the folders, copies the export
 * preset and scripts, then links and scans each VST3 bundle. Scanner and Lua runs share one
 * environment, which points the home, XDG and LV2 paths at that directory.
 */
#include "lv2hosts/ardour/ardour_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pelmor::lv2hosts_test {

namespace fs = std::filesystem;

ArdourHome::ArdourHome(const std::vector<std::string>& vst3Bundles, const std::vector<std::string>& dspScripts) {
  // The folders come first because copy_file does not create missing parents; a failed copy
  // throws.
  const fs::path home = home_.Path();
  fs::create_directories(home / ".vst3");
  fs::create_directories(home / ".config/ardour7/export");
  fs::create_directories(home / ".config/ardour7/scripts");
  fs::copy_file(PELMOR_TEST_SOURCE_DIR "/ardour/float_wav.preset", home / ".config/ardour7/export/float_wav.preset");
  for (const std::string& script : dspScripts) {
    fs::copy_file(script, home / ".config/ardour7/scripts" / fs::path(script).filename());
  }
  for (const std::string& bundle : vst3Bundles) AddVST3(bundle);
}

void ArdourHome::AddVST3(const std::string& bundle) const {
  const fs::path link = fs::path(home_.Path()) / ".vst3" / fs::path(bundle).filename();
  // A link rather than a copy. Creating it throws if the name is already taken, so a bundle can be
  // added only once.
  fs::create_directory_symlink(bundle, link);
  Environment scan = env();
  // Set on a local copy, so only the scanner gets this library path.
  scan["LD_LIBRARY_PATH"] = "/usr/lib/ardour7";
  const ToolRun run = RunProgram({"/usr/lib/ardour7/ardour-vst3-scanner", "--force", link.string()}, scan);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

// The home prefix lands on the first entry of LV2_PATH only; kLV2Path follows the colon unchanged.
Environment ArdourHome::env() const {
  return {{"HOME", home_.Path()},
          {"XDG_CONFIG_HOME", home_ / ".config"},
          {"XDG_CACHE_HOME", home_ / ".cache"},
          {"XDG_DATA_HOME", home_ / ".local/share"},
          {"LV2_PATH", home_ / (".lv2:" + std::string(kLV2Path))}};
}

// The line must begin the output or follow a newline, and end with one. Exit codes above 128 stand
// for death by a signal, such as 134 for an abort (128 + 6).
bool ArdourHome::Completed(const ToolRun& run, const std::string& finished) {
  const std::string line = finished + "\n";
  const bool said = run.out.starts_with(line) || run.out.find("\n" + line) != std::string::npos;
  return said && (run.exitCode == 0 || run.exitCode > 128);
}

// Stops after the first try unless a signal ended it before the finishing line. If both tries
// abort, the second result is returned, so callers still have to check it with Completed.
ToolRun ArdourHome::LuaCompleted(const std::string& script, const std::vector<std::string>& args,
                                 const std::string& finished, const std::function<void()>& fresh) const {
  ToolRun run;
  for (int attempt = 0; attempt < 2; ++attempt) {
    fresh();
    run = Lua(script, args);
    const bool aborted = run.exitCode > 128 && !Completed(run, finished);
    if (!aborted) break;
  }
  return run;
}

ToolRun ArdourHome::Lua(const std::string& script, const std::vector<std::string>& args, int timeoutMs) const {
  std::vector<std::string> argv = {"ardour7-lua", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, env(), timeoutMs);
}

}  // namespace pelmor::lv2hosts_test
