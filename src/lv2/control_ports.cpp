#include "lv2/control_ports.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/param/parameter.h"
#include "framework/param/registry.h"

namespace pelmor::lv2 {

ControlPorts::ControlPorts(std::span<const Port> ports, const param::Registry* params) {
  for (uint32_t i = 0; i < ports.size(); ++i) {
    if (ports[i].Kind != PortKind::ControlInput || params == nullptr) continue;
    param::Parameter* p = params->Get(ports[i].ParameterID);
    if (p == nullptr) continue;
    entries_.push_back({i, p, ports[i].Inverted, nullptr, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<double>::quiet_NaN()});
  }
}

bool ControlPorts::Connect(uint32_t portIndex, const float* data) {
  for (entry& e : entries_) {
    if (e.port != portIndex) continue;
    e.data = data;
    return true;
  }
  return false;
}

double ControlPorts::PlainOf(const param::Parameter& p, bool inverted, float portValue) {
  if (std::isnan(portValue)) return std::numeric_limits<double>::quiet_NaN();
  const double lo = std::min(p.Min, p.Max), hi = std::max(p.Min, p.Max);
  // A toggle (one step) is on above zero, as LV2 reads lv2:toggled.
  const double v = p.StepCount == 1 ? (portValue > 0 ? hi : lo) : std::clamp(static_cast<double>(portValue), lo, hi);
  return inverted ? p.Max + p.Min - v : v;
}

void ControlPorts::Sync(plugin::AutomationParameterProcessor* automation, bool quiet) {
  for (entry& e : entries_) {
    if (e.data == nullptr) continue;
    const float raw = *e.data;
    if (std::memcmp(&raw, &e.raw, sizeof raw) == 0) continue;  // unchanged since the last run
    e.raw = raw;
    const double plain = PlainOf(*e.parameter, e.inverted, raw);
    if (std::isnan(plain) || plain == e.seen) continue;
    e.seen = plain;
    const double normalized = e.parameter->Normalize(plain);
    e.parameter->SetNormalized(normalized);
    if (automation != nullptr && !quiet) automation->AutomationParameterChanged(e.parameter->ID, normalized);
  }
}

}  // namespace pelmor::lv2
