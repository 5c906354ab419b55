// `auralind render`: a stereo file through the plug-in, block by block, with
// initial settings, factory program, state and sample-accurate automation.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "tools/cli/options.h"
#include "tools/cli/progress.h"
#include "tools/pluginhost/plugin.h"

namespace pelmor::cli {

inline constexpr core::ErrorKind ErrInput{"render: unusable input"};

struct RenderJob {
  std::string input;
  std::string output;
  std::vector<Setting> settings;
  std::string program;
  std::string loadState;
  std::string saveState;
  std::string automation;
  int blockSize = 512;
};

struct RenderSummary {
  std::string output;
  int sampleRate = 0;
  int64_t frames = 0;        // written to the output
  double processSeconds = 0; // time spent in the plug-in's process calls
  float peak[2] = {0, 0};
  std::vector<std::string> warnings;

  double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// A parameter change at an absolute frame.
struct Change {
  int64_t frame = 0;
  vst3::ParamID id = 0;
  double value = 0;
};

// Resolves --set entries against the plug-in (name or id, display text).
core::Result<std::vector<Change>> ResolveSettings(const pluginhost::Plugin& plugin, const std::vector<Setting>& settings);

// The starting point a user sets up before playback: the factory program
// `program` (when not empty), then the --set entries, through the
// controller. The changes made, in order.
core::Result<std::vector<Change>> ApplyStart(pluginhost::Plugin& plugin, const std::string& program,
                                             const std::vector<Setting>& settings);

// Renders `job` through `plugin` (a fresh instance). Nothing is left at the
// output or state paths unless everything succeeds.
core::Result<RenderSummary> Render(pluginhost::Plugin& plugin, const RenderJob& job, Progress& progress);

// "out.wav: 8.00 s at 48000 Hz, processed in 0.010 s (800x real time), peak L -6.0 dBFS, R -6.0 dBFS"
std::string SummaryLine(const RenderSummary& s);

}  // namespace pelmor::cli
