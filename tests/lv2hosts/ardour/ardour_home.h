// Ardour 7 headless for tests: a private HOME with the given VST3 bundles
// scanned (Ardour's own VST3 scanner), an export preset "Float WAV" (32-bit
// float WAV at the session rate) and Lua DSP scripts installed, in which
// ardour7-lua runs scripts with the None backend. LV2 hosts find the
// home's ~/.lv2 and the built bundle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lv2hosts/hosts.h"

namespace pelmor::lv2hosts_test {

class ArdourHome {
 public:
  // VST3 bundles go into ~/.vst3 and are scanned; Lua DSP scripts into
  // Ardour's script folder. Failures are test failures.
  ArdourHome(const std::vector<std::string>& vst3Bundles, const std::vector<std::string>& dspScripts);

  // One more VST3 bundle into ~/.vst3, scanned (which also indexes the
  // user presets ~/.vst3/presets holds for it by then).
  void AddVST3(const std::string& bundle) const;

  // ardour7-lua `script` with `args`.
  ToolRun Lua(const std::string& script, const std::vector<std::string>& args, int timeoutMs = 120000) const;

  // Whether a script's run went through: it said `finished` (a whole line)
  // once its work was done and ardour7-lua then exited with 0, or died by a
  // signal (Ardour 7.3 now and then corrupts its heap while it closes a
  // session or exits, "free(): invalid next size" after "Butler drops pool
  // trash"; under valgrind the same runs show no invalid access).
  static bool Completed(const ToolRun& run, const std::string& finished);

  // Lua until the run Completed, at most twice: the same corruption now and
  // then aborts a run before its script is done ("munmap_chunk(): invalid
  // pointer" in the middle of an export). A run that failed otherwise is not
  // repeated. `fresh` runs before each try, to remove what a try leaves
  // behind (a session folder).
  ToolRun LuaCompleted(const std::string& script, const std::vector<std::string>& args, const std::string& finished,
                       const std::function<void()>& fresh) const;

  const std::string& Home() const { return home_.Path(); }

 private:
  Environment env() const;
  ScratchDir home_;
};

}  // namespace pelmor::lv2hosts_test
