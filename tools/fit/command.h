// `auralind fit`: the effect's settings that give the most separation in the
// listener's own room (see criteria.h and search.h), handed back as --set
// lines, a report, and on request a plot, a CSV, a state file and presets
// that DAWs list. Nothing is written unless the search found a setting that
// meets the constraints; existing files are replaced only when asked.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "tools/fit/criteria.h"
#include "tools/measure/command.h"
#include "tools/pluginhost/module.h"

namespace pelmor::fit {

inline constexpr core::ErrorKind ErrNoFit{"fit: no setting meets the constraints"};

struct FitJob {
  measure::MeasureJob start;  // the starting point: program, settings, state file; rate; room (required)
  Criteria criteria;
  std::vector<std::string> keep;
  std::string plot;        // PNG path, or empty
  std::string csv;         // CSV path, or empty
  std::string saveState;   // state file path, or empty
  std::string vst3Preset;  // preset name, or empty
  std::string lv2Preset;   // preset name, or empty
  bool force = false;      // replace files that exist
  std::string home;        // where ~/.vst3 and ~/.lv2 are
  bool progress = false;   // draw a progress bar on `err`
};

// The file a VST3 preset named `name` of class `cls` goes to.
std::string VstPresetPath(const pluginhost::Module& module, const pluginhost::ClassInfo& cls, const std::string& home,
                          const std::string& name);

// Runs the whole command: the report on `out`, the progress bar on `err`.
core::Error Run(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls, const FitJob& job,
                std::FILE* out, std::FILE* err);

}  // namespace pelmor::fit
