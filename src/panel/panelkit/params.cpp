/*
 * Sends edits of one parameter as a host gesture: Begin closes a gesture still open, then Set
 * passes values on only until End.
 */
#include "panel/panelkit/params.h"

#include <cmath>

#include "framework/param/parameter.h"

namespace pelmor::panelkit {

core::Error ParamDrag::Begin(uint32_t id, double, double) {
  End();
  const auto [value, found] = params->Normalized(id);
  if (!found) return ErrUnknownParameter;
  id_ = id;
  active_ = true;
  value_ = value;
  if (core::Error err = params->BeginEdit(id)) {
    active_ = false;
    return err;
  }
  return {};
}

void ParamDrag::Set(double v) {
  if (!active_ || std::isnan(v)) return;
  value_ = param::ClampNormalized(v);
  params->PerformEdit(id_, value_);
}

void ParamDrag::End() {
  if (!active_) return;
  // Cleared before the call out, so an End made from within EndEdit sends nothing.
  active_ = false;
  params->EndEdit(id_);
}

}  // namespace pelmor::panelkit
