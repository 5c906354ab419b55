// Running the real LV2 hosts and tools of the system (lilv's, lv2file,
// Ardour's Lua interpreter, PipeWire) over the built bundle, and reading
// what they say about it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/support.h"

namespace pelmor::lv2hosts_test {

using tools_test::Audio;
using tools_test::ScratchDir;
using tools_test::ToolRun;

inline constexpr const char* kBundleDir = PELMOR_LV2_BUNDLE;  // .../lv2/Auralind.lv2
inline constexpr const char* kLV2Path = PELMOR_LV2_PATH;      // its parent and the LV2 vocabulary bundles: LV2_PATH for the hosts
inline constexpr const char* kPluginURI = "urn:tarnwick:auralind:crosstalk-cancellation";

using Environment = std::map<std::string, std::string>;

// The environment of this process with `extra` set on top.
std::vector<std::string> EnvironmentWith(const Environment& extra);

// A program found on PATH, started with `args`, standard input from
// `input` (default /dev/null); killed at destruction if it still runs.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const Environment& extra = {}, const std::string& input = "/dev/null");
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool Started() const { return pid_ > 0; }
  bool Running();
  // Waits at most `timeoutMs` (then kills it: exit code 128 + 9).
  ToolRun Wait(int timeoutMs = 120000);
  // SIGTERM, then the exit.
  ToolRun Stop();
  // What it has printed so far.
  std::string Out() const;
  std::string Err() const;

 private:
  ScratchDir io_;
  int pid_ = -1;
  int status_ = -1;
};

inline ToolRun RunProgram(const std::vector<std::string>& argv, const Environment& extra = {}, int timeoutMs = 120000) {
  return Process(argv, extra).Wait(timeoutMs);
}

// Whether a program is on PATH.
bool Have(const std::string& program);

// The presets of presets.ttl, by label: each a list of (port symbol, value).
std::map<std::string, std::vector<std::pair<std::string, float>>> PresetsOfBundle();

// The samples of two files equal (frames, channels and every bit of every sample).
testing::AssertionResult SameAudio(const Audio& a, const Audio& b);

}  // namespace pelmor::lv2hosts_test
