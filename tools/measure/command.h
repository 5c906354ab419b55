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
#include "tools/files/files.h"
#include "tools/measure/report.h"
#include "tools/pluginhost/module.h"
#include "tools/measure/room.h"
#include "tools/measure/separation.h"

namespace pelmor::measure {

inline constexpr core::ErrorKind ErrMeasure{"measure: cannot measure"};

struct MeasureJob {
  std::vector<cli::Setting> settings;
  std::string program;
  std::string loadState;     // a saved state to start from, or empty
  double rate = 48000;
  std::optional<Room> room;  // else the effect's own distances
  double offset = 0;         // listening position, cm to the right
  BandRange band;            // where the near ear's mean level change is taken
  std::string plot;          // PNG path, or empty
  std::string csv;           // CSV path, or empty
};

// The effect as the job sets it up.
struct EffectResponse {
  ImpulseResponses ir;
  std::optional<Room> room;  // the distances its cascade uses, when it has the two distance parameters
  std::string program;       // the selected factory program's name, or empty
};

// Refuses a rate below every third-octave band, and a band range that holds
// none of the bands at `rate` (a usage error).
core::Error CheckBand(const BandRange& band, double rate);

// The state file a job starts from, read (empty when it names none).
core::Result<std::string> ReadStartState(const MeasureJob& job);

// Renders a unit impulse on each input through a fresh instance of `cls`
// set up with `state` (when not empty), then the job's program and settings.
core::Result<EffectResponse> RenderImpulses(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls,
                                              const MeasureJob& job, const std::string& state = {});

// The conditions of a measurement of `effect` as the job sets it up: the
// room (or a message when the effect has none to offer) and the headings.
core::Result<Conditions> ConditionsFor(const pluginhost::ClassInfo& cls, const MeasureJob& job,
                                       const EffectResponse& effect);

// A file that appears only when Commit succeeds; its folder is made if missing.
core::Result<std::optional<files::TempFile>> OpenOutput(const std::string& path);

// Runs the whole command; nothing is written unless everything succeeds.
core::Error Run(const std::shared_ptr<pluginhost::Module>& module, const pluginhost::ClassInfo& cls, const MeasureJob& job,
                std::FILE* out);

}  // namespace pelmor::measure
