// The `auralind` program as a function: arguments in, exit status out.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace pelmor::cli {

struct Environment {
  std::string executable;  // path of the running program, for the bundle next to it
  std::string home;        // $HOME, for ~/.vst3 and ~/.lv2
  bool progress = false;   // draw a progress bar (standard error is a terminal)
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Where the plug-in is looked for, in order: next to the build
// (<exe dir>/../vst3/Auralind.vst3), ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3.
std::vector<std::string> PluginCandidates(const Environment& env);
// `explicitPath` when given, else the first candidate that exists.
core::Result<std::string> LocatePlugin(const std::string& explicitPath, const Environment& env);

// Runs one command; results go to `out`, messages and progress to `err`.
int Run(std::span<const std::string> args, const Environment& env, std::FILE* out, std::FILE* err);

}  // namespace pelmor::cli
