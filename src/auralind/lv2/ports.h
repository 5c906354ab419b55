// The LV2 ports of the effect, by index; the control ports come from the
// control table's LV2 column. Saved sessions find the control ports by their
// symbols: never change them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "auralind/controls/controls.h"
#include "lv2/definition.h"

namespace auralind::lv2 {

using pelmor::lv2::Port;
using pelmor::lv2::PortKind;

inline constexpr std::string_view kPluginURI = "urn:tarnwick:auralind:crosstalk-cancellation";
inline constexpr std::string_view kUIURI = "urn:tarnwick:auralind:crosstalk-cancellation#ui";

enum portIndex : uint32_t {
  kInL = 0,
  kInR = 1,
  kOutL = 2,
  kOutR = 3,
  kLoudspeakerDistancePort = 4,
  kListenerDistancePort = 5,
  kRecursionStepsPort = 6,
  kAttenuationPort = 7,
  kFilterFrequencyPort = 8,
  kFilterGainPort = 9,
  kOutputGainPort = 10,
  kEnabledPort = 11,
  kAGCPort = 12,
  kLatencyPort = 13,
};

inline constexpr int kPortCount = 14;

// The audio ports, the control ports of the controls with an LV2 symbol in
// ID order, and the latency output.
inline constexpr std::array<Port, kPortCount> ports = [] {
  std::array<Port, kPortCount> p{{
      {PortKind::AudioInput, "in_l", "Left In", 0, false, false, "", "stereo_in", "left"},
      {PortKind::AudioInput, "in_r", "Right In", 0, false, false, "", "stereo_in", "right"},
      {PortKind::AudioOutput, "out_l", "Left Out", 0, false, false, "", "stereo_out", "left"},
      {PortKind::AudioOutput, "out_r", "Right Out", 0, false, false, "", "stereo_out", "right"},
  }};
  size_t next = kLoudspeakerDistancePort;
  for (const controlRow& r : kControls) {
    if (r.lv2.symbol.empty()) continue;
    p[next++] = {PortKind::ControlInput, r.lv2.symbol, r.lv2.name, r.id, r.lv2.inverted, r.lv2.logarithmic,
                 r.lv2.unit, "", ""};
  }
  p[kLatencyPort] = {PortKind::LatencyOutput, "latency", "Latency", 0, false, false, "", "", ""};
  return p;
}();

}  // namespace auralind::lv2
