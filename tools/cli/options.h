// The command line of `auralind`: sub-command, files and options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "tools/measure/bands.h"

namespace pelmor::cli {

// Usage errors: the command line itself is wrong (exit status 2).
inline constexpr core::ErrorKind ErrUsage{"cli: usage"};

enum class Command { Help, Version, Render, Info, Demo, Editor, Measure, Fit };

// One --set: a parameter (name or id) and its value as display text.
struct Setting {
  std::string parameter;
  std::string value;
  friend bool operator==(const Setting&, const Setting&) = default;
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
  // measure and fit
  double rate = 48000;
  bool hasRoom = false;
  double roomSpacing = 0;   // cm
  double roomDistance = 0;  // cm
  double offset = 0;        // cm
  measure::BandRange band;  // the bands that count
  std::string plot;
  std::string csv;
  // fit
  double sweetSpot = 5;            // cm either side
  std::vector<std::string> keep;   // parameters the search leaves alone
  std::string vst3Preset;          // preset name, or empty
  std::string lv2Preset;           // preset name, or empty
  bool force = false;              // replace existing files
};

inline constexpr int kMaxTicks = 100000;

inline constexpr int kMaxBlockSize = 65536;

// Parses the arguments after the program name.
core::Result<Options> ParseOptions(std::span<const std::string> args);

// "Name=display text" (or "id=text"); white space around both parts is dropped.
core::Result<Setting> ParseSetting(std::string_view text);

// True when `name` can be a file name on its own: not empty, "." or "..",
// no "/" or control characters, and short enough for NAME`suffix`.
bool IsFileName(std::string_view name, std::string_view suffix);

// The help text.
std::string_view UsageText();

}  // namespace pelmor::cli
