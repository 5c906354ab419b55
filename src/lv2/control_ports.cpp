/*
 * Compares each control port's bits with those last read and pushes only real changes into the
 * parameters. The constructor pairs ports with parameters, Connect swaps the address an entry
 * reads from, and Sync compares, converts, normalises and sets.
 */
#include "lv2/control_ports.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/param/parameter.h"
#include "framework/param/port_value.h"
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
  // Taken only now, when entries_ no longer grows: a push_back could move the entries and leave
  // data pointing at freed memory.
  for (entry& e : entries_) e.data = &e.raw;
}

bool ControlPorts::Connect(uint32_t portIndex, const float* data) {
  for (entry& e : entries_) {
    if (e.port != portIndex) continue;
    e.data = data != nullptr ? data : &e.raw;
    return true;
  }
  return false;
}

void ControlPorts::Sync(plugin::AutomationParameterProcessor* automation, bool quiet) {
  // Most runs find nothing changed: one pass over the bits, no branches.
  uint32_t changed = 0;
  for (const entry& e : entries_) changed |= std::bit_cast<uint32_t>(*e.data) ^ std::bit_cast<uint32_t>(e.raw);
  if (changed == 0) return;
  for (entry& e : entries_) {
    const float raw = *e.data;
    if (std::memcmp(&raw, &e.raw, sizeof raw) == 0) continue;  // unchanged since the last run
    e.raw = raw;
    const double plain = param::PlainOfPortValue(*e.parameter, e.inverted, raw);
    // With a maximum of 1, a port at 2 and then 3 clamps to 1 both times, so the second is dropped
    // here. raw is already stored, so the same bits are not converted again.
    if (std::isnan(plain) || plain == e.seen) continue;
    e.seen = plain;
    const double normalized = e.parameter->Normalize(plain);
    e.parameter->SetNormalized(normalized);
    if (automation != nullptr && !quiet) automation->AutomationParameterChanged(e.parameter->ID, normalized);
  }
}

}  // namespace pelmor::lv2
