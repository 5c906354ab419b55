/*
 * Connects the editor's parameters, known by id, with the plug-in's control ports, known by index.
 * Edits from the editor set the parameter and then write the port through host_; values from the
 * host set the parameter alone. open_ lists the ids of gestures begun and not yet ended, which
 * keeps the touches sent to the host in pairs.
 */
#include "lv2ui/port_params.h"

#include <algorithm>
#include <cmath>

#include "framework/param/port_value.h"

namespace pelmor::lv2ui {

// Fails at the first port without a parameter. The bindings keep raw pointers into params, which
// must therefore outlive the result.
core::Result<std::shared_ptr<portParameters>> portParameters::New(std::span<const ControlPort> ports,
                                                                  const Parameters& params, hostLink& host) {
  std::vector<binding> bindings;
  for (const ControlPort& port : ports) {
    auto it = std::find_if(params.begin(), params.end(),
                           [&](const auto& p) { return p != nullptr && p->ID == port.ParameterID; });
    if (it == params.end()) return ErrUnknownPortParameter;
    bindings.push_back({port, it->get()});
  }
  return std::make_shared<portParameters>(std::move(bindings), host);
}

const portParameters::binding* portParameters::byID(uint32_t id) const {
  for (const binding& b : bindings_) {
    if (b.port.ParameterID == id) return &b;
  }
  return nullptr;
}

core::Error portParameters::BeginEdit(uint32_t id) const {
  const binding* b = byID(id);
  if (b == nullptr) return ErrNoPort;
  // A second begin of an open gesture succeeds without another touch.
  if (std::find(open_.begin(), open_.end(), id) != open_.end()) return {};
  open_.push_back(id);
  host_->Touch(b->port.Index, true);
  return {};
}

core::Error portParameters::EndEdit(uint32_t id) const {
  const binding* b = byID(id);
  if (b == nullptr) return ErrNoPort;
  auto it = std::find(open_.begin(), open_.end(), id);
  if (it == open_.end()) return {};
  open_.erase(it);
  host_->Touch(b->port.Index, false);
  return {};
}

// Ends because an id enters open_ only after byID has found it, so each EndEdit finds it again and
// erases it.
void portParameters::EndOpenGestures() const {
  while (!open_.empty()) EndEdit(open_.front());
}

std::pair<double, bool> portParameters::Normalized(uint32_t id) const {
  const binding* b = byID(id);
  if (b == nullptr) return {0.0, false};
  return {b->param->GetNormalized(), true};
}

core::Error portParameters::PerformEdit(uint32_t id, double value) const {
  const binding* b = byID(id);
  if (b == nullptr) return ErrNoPort;
  // Tested first because std::clamp would let NaN through.
  if (!std::isfinite(value)) return ErrNotFinite;
  b->param->SetNormalized(std::clamp(value, 0.0, 1.0));
  // Sends the plain value read back from the parameter, not the one asked for, so both sides hold
  // the same. On an inverted toggle from 0 to 1, a plain 1 goes out as 1 + 0 - 1 = 0.
  host_->Write(b->port.Index,
               static_cast<float>(param::PortValueOf(*b->param, b->port.Inverted, b->param->GetPlain())));
  return {};
}

// Does not write to the host, so a value it reports is not echoed back. False means no binding for
// the port or a value that converts to NaN; the parameter is then unchanged.
bool portParameters::PortValue(uint32_t port, float value) {
  for (const binding& b : bindings_) {
    if (b.port.Index != port) continue;
    const double plain = param::PlainOfPortValue(*b.param, b.port.Inverted, value);
    if (std::isnan(plain)) return false;
    b.param->SetPlain(plain);
    return true;
  }
  return false;
}

}  // namespace pelmor::lv2ui
