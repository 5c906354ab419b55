// `auralind editor`: the plug-in's editor in a window of its own, or a
// screenshot of it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/error.h"
#include "tools/cli/options.h"
#include "tools/host/plugin.h"

namespace pelmor::cli {

inline constexpr core::ErrorKind ErrEditor{"editor: no editor to show"};

struct EditorJob {
  std::vector<Setting> settings;
  std::string program;
  double scale = 0;        // 0: none asked for
  std::string screenshot;  // empty: show until the window is closed
  int ticks = 3;
};

// Applies the program and settings, opens the editor of `plugin` inside a
// top-level window and shows it until the window is closed, or, with a
// screenshot path, runs `ticks` timer ticks and saves the window as a PNG
// (reported on `out`).
core::Error ShowEditor(host::Plugin& plugin, const EditorJob& job, std::FILE* out);

}  // namespace pelmor::cli
