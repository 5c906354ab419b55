// What an LV2 plug-in is made of: a framework plug-in class, its ports in
// index order and the part of an instance's state that no port holds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/error.h"
#include "framework/plugin/contract.h"
#include "framework/state/stream.h"

namespace pelmor::lv2 {

enum class PortKind : uint8_t {
  AudioInput,
  AudioOutput,
  ControlInput,   // one parameter, in its plain values
  LatencyOutput,  // the processor's latency in samples
};

struct Port {
  PortKind Kind = PortKind::ControlInput;
  std::string_view Symbol;
  std::string_view Name;  // audio and latency ports; a control port shows its parameter's name
  uint32_t ParameterID = 0;
  // A toggle shown the other way round: the port holds Max + Min - plain
  // (lv2:enabled over a bypass parameter).
  bool Inverted = false;
  // Host sliders move on a logarithmic scale (the value stays plain).
  bool Logarithmic = false;
  // The LV2 unit's local name ("cm", "db", "hz"); empty: none.
  std::string_view Unit;
  // Audio ports: the port group's symbol and the port's place in it ("left", "right").
  std::string_view Group;
  std::string_view Designation;
};

// The state an instance keeps beside its control ports, as bytes. Load
// refuses bytes it did not write (truncated, foreign) and then changes nothing.
class StateCodec {
 public:
  virtual ~StateCodec() = default;
  virtual core::Error Save(plugin::Processor& processor, state::Writer& w) const = 0;
  virtual core::Error Load(plugin::Processor& processor, state::Reader& r) const = 0;
};

struct Definition {
  std::string_view URI;
  std::shared_ptr<const plugin::Plugin> Plugin;
  std::span<const Port> Ports;
  // Longer runs are cut into pieces of this many frames.
  int32_t MaxBlock = 4096;
  const StateCodec* State = nullptr;  // null: no state interface
};

}  // namespace pelmor::lv2
