// `auralind measure`: the effect's impulse responses through a simulated
// listener, reported as crosstalk at the ears per third-octave band: a
// table on standard output, and optionally a CSV file and a PNG plot.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "tools/cli/options.h"
#include "tools/pluginhost/module.h"
#include "tools/measure/room.h"
#include "tools/measure/separation.h"

namespace pelmor::measure {

inline constexpr core::ErrorKind ErrMeasure{"measure: cannot measure"};

struct MeasureJob {
  std::vector<cli::Setting> settings;
  std::string program;
  double rate = 48000;
  std::optional<Room> room;  // else the effect's own distances
  double offset = 0;         // listening position, cm to the right
  std::string plot;          // PNG path, or empty
  std::string csv;           // CSV path, or empty
};

// The effect as the job sets it up.
struct EffectResponse {
  ImpulseResponses ir;
  std::optional<Room> room;  // the distances its cascade uses, when it has the two distance parameters
  std::string program;       // the selected factory program's name, or empty
};

// Renders a unit impulse on each input through a fresh instance of `cls`
// set up with the job's program and settings.
core::Result<EffectResponse> RenderImpulses(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls,
                                              const MeasureJob& job);

// Runs the whole command; nothing is written unless everything succeeds.
core::Error Run(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls, const MeasureJob& job,
                std::FILE* out);

}  // namespace pelmor::measure
