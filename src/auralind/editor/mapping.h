// The crosstalk editor's parameter mapping: the panel binds its dials to
// these parameters and sends its edits through here, so that the mapped dials
// of the control table work on their scale's own travel (the filter frequency
// dial on a logarithmic 20 Hz … 20 kHz travel, the filter and output gain
// dials on a linear -15 … 0 dB travel), while the host keeps its own ranges
// and values. All other parameters pass through unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "auralind/controls/controls.h"
#include "core/error.h"
#include "framework/param/parameter.h"
#include "framework/plugin/editor.h"
#include "panel/panelkit/description.h"
#include "panel/panelkit/params.h"

namespace auralind {

// Parameters by ID, not owned: the processor's are valid for its lifetime.
using parameterTable = std::array<pelmor::param::Parameter*, kControlCount>;

// The mirror parameters of the mapped dials, made
// from the host's: never registered, never holding a value that matters; the
// panel uses them for their range, unit, name and default. They belong to the
// table that made them.
struct dialTable {
  parameterTable dial{};  // the host's own, except the mirrors
  std::vector<std::unique_ptr<pelmor::param::Parameter>> mirrors;
};

// The dial parameters for `host`; a mapped dial whose host parameter is
// missing stays empty.
dialTable dialParameters(const parameterTable& host);

class editorParams final : public pelmor::panelkit::Params, public pelmor::panelkit::Source {
 public:
  // The runtime's edits; BeginEdit and EndEdit pass through unchanged.
  std::shared_ptr<const pelmor::plugin::EditorParams> Params;
  parameterTable host{};  // the processor's ten parameters, by ID
  dialTable dials;        // what the panel binds to, by ID

  // dials.dial[id]; null from kControlCount on.
  pelmor::param::Parameter* Get(uint32_t id) const override;

  pelmor::core::Error BeginEdit(uint32_t id) const override { return Params->BeginEdit(id); }
  pelmor::core::Error EndEdit(uint32_t id) const override { return Params->EndEdit(id); }
  // The host's value, mapped onto the dial's travel for the mapped dials
  // (unclamped: a host gain of -20 dB gives -1/3).
  std::pair<double, bool> Normalized(uint32_t id) const override;
  // A dial value, mapped back to the host's normalised value for the mapped
  // dials. Values that are not finite go to the runtime unchanged, which
  // refuses them.
  pelmor::core::Error PerformEdit(uint32_t id, double value) const override;
};

}  // namespace auralind
