// The command line of `auralind`: sub-command, files and options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/result.h"

namespace pelmor::cli {

// Usage errors: the command line itself is wrong (exit status 2).
inline constexpr core::ErrorKind ErrUsage{"cli: usage"};

enum class Command { Help, Version, Render, Info, Demo, Editor };

// One --set: a parameter (name or id) and its value as display text.
struct Setting {
  std::string parameter;
  std::string value;
};

struct Options {
  Command command = Command::Help;
  std::string input;
  std::string output;
  std::string plugin;  // empty: search the usual places
  std::vector<Setting> settings;
  std::string program;
  std::string loadState;
  std::string saveState;
  std::string automation;
  int blockSize = 512;
  std::string outDir = "out";
  double scale = 0;        // editor content scale; 0: the editor's own
  std::string screenshot;  // editor: PNG to write instead of showing the window
  int ticks = 3;           // editor: timer ticks before the screenshot
};

inline constexpr int kMaxTicks = 100000;

inline constexpr int kMaxBlockSize = 65536;

// Parses the arguments after the program name.
core::Result<Options> ParseOptions(std::span<const std::string> args);

// "Name=display text" (or "id=text"); white space around both parts is dropped.
core::Result<Setting> ParseSetting(std::string_view text);

// The help text.
std::string_view UsageText();

}  // namespace pelmor::cli
