// The editor's parameters on the plug-in's control ports: the gateway an
// editor edits through (plugin::EditorParams). Each parameter holds the
// value its port last had (port_event) or the editor last sent; an edit is a
// float write of the port's plain value, a gesture a ui:touch grab and
// release. UI thread only (or under the instance's lock).
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/error.h"
#include "framework/param/parameter.h"
#include "framework/plugin/editor.h"
#include "lv2ui/definition.h"
#include "lv2ui/host_link.h"

namespace pelmor::lv2ui {

inline constexpr core::ErrorKind ErrNoPort{"lv2ui: the parameter has no control port"};
inline constexpr core::ErrorKind ErrNotFinite{"lv2ui: the value is not finite"};
inline constexpr core::ErrorKind ErrUnknownPortParameter{"lv2ui: a control port's parameter is missing"};

class portParameters final : public plugin::EditorParams {
 public:
  // Every port's parameter must be among `params`, which outlive this.
  static core::Result<std::shared_ptr<portParameters>> New(std::span<const ControlPort> ports,
                                                           const Parameters& params, hostLink& host);

  // Unknown parameter: ErrNoPort. A grab of the parameter's port; a second
  // BeginEdit of an open gesture changes nothing.
  core::Error BeginEdit(uint32_t id) const override;
  // Unknown parameter: ErrNoPort. The release of an open gesture's port;
  // nothing when none is open.
  core::Error EndEdit(uint32_t id) const override;
  // (the parameter's normalised value, true); (0, false) for an unknown one.
  std::pair<double, bool> Normalized(uint32_t id) const override;
  // Unknown parameter: ErrNoPort; a value that is not finite: ErrNotFinite.
  // Otherwise the value, clamped to 0..1, is held and its plain value
  // (whole steps for a stepped parameter) is written to the port.
  core::Error PerformEdit(uint32_t id, double value) const override;

  // A value of a control port from the host; false for a port of no
  // parameter or a NaN.
  bool PortValue(uint32_t port, float value);
  // Releases every gesture left open.
  void EndOpenGestures() const;

  struct binding {
    ControlPort port;
    param::Parameter* param;
  };
  portParameters(std::vector<binding> bindings, hostLink& host) : bindings_(std::move(bindings)), host_(&host) {}

 private:
  const binding* byID(uint32_t id) const;

  std::vector<binding> bindings_;
  hostLink* host_;
  mutable std::vector<uint32_t> open_;  // IDs of the open gestures
};

}  // namespace pelmor::lv2ui
