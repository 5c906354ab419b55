// The LV2 ports of the effect, by index. Saved sessions find the control
// ports by their symbols: never change them.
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

namespace port {

constexpr Port audio(PortKind kind, std::string_view symbol, std::string_view name, std::string_view group,
                     std::string_view designation) {
  return Port{kind, symbol, name, 0, false, false, "", group, designation};
}
constexpr Port control(std::string_view symbol, uint32_t id, std::string_view unit = "", bool logarithmic = false) {
  return Port{PortKind::ControlInput, symbol, "", id, false, logarithmic, unit, "", ""};
}

}  // namespace port

inline constexpr std::array<Port, kPortCount> ports{{
    port::audio(PortKind::AudioInput, "in_l", "Left In", "stereo_in", "left"),
    port::audio(PortKind::AudioInput, "in_r", "Right In", "stereo_in", "right"),
    port::audio(PortKind::AudioOutput, "out_l", "Left Out", "stereo_out", "left"),
    port::audio(PortKind::AudioOutput, "out_r", "Right Out", "stereo_out", "right"),
    port::control("loudspeaker_distance", kLoudspeakerDistance, "cm"),
    port::control("listener_distance", kListenerDistance, "cm"),
    port::control("recursion_steps", kRecursionSteps),
    port::control("attenuation", kAttenuation, "db"),
    port::control("filter_frequency", kFilterFrequency, "hz", true),
    port::control("filter_gain", kFilterGain, "db"),
    port::control("output_gain", kOutputGain, "db"),
    Port{PortKind::ControlInput, "enabled", "Enabled", kBypass, true, false, "", "", ""},
    port::control("agc", kAGC),
    Port{PortKind::LatencyOutput, "latency", "Latency", 0, false, false, "", "", ""},
}};

}  // namespace auralind::lv2
