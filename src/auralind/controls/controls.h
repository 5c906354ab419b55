// The effect's ten parameters and the plain values of its two factory
// programs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/param/parameter.h"

namespace auralind {

enum controlID : uint32_t {
  kLoudspeakerDistance = 0,  // cm between the two loudspeakers
  kListenerDistance = 1,     // cm from the listener to each loudspeaker
  kRecursionSteps = 2,
  kAttenuation = 3,  // dB per step
  kFilterType = 4,   // read-only; the shelf is the only filter
  kFilterFrequency = 5,
  kFilterGain = 6,
  kOutputGain = 7,
  kBypass = 8,
  kAGC = 9,  // registered, saved and shown; does not act on the sound
};

inline constexpr int kControlCount = 10;
inline constexpr uint32_t kProgramChangeID = 10;
inline constexpr int kProgramCount = 2;

using controlValues = std::array<double, kControlCount>;

// Plain values per program and parameter ID.
inline constexpr std::array<controlValues, kProgramCount> factoryValues{{
    {100, 100, 8, -6, 0, 1400, -10, -3, 0, 0},
    {77, 65, 8, -1, 0, 1000, -10, -6, 0, 0},
}};

inline const std::array<std::string, kProgramCount> programNames{"Default", "Tavrin's Space"};

inline constexpr std::string_view kFilterTypeText = "Simple Highpass";

// The ten parameters in ID order, each at its default.
std::vector<std::unique_ptr<pelmor::param::Parameter>> buildControls();

}  // namespace auralind
