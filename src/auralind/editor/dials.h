// Where the crosstalk editor's dials sit on its 720 × 300 face (logical
// units): the panel's hit areas and the skin's knobs use the same places.
#pragma once

#include <array>
#include <cstdint>

namespace auralind {

struct dialPlace {
  double x = 0, y = 0;  // centre
  double radius = 0;
  double valueY = 0;  // centre line of the value read-out
};

// Indexed by parameter ID; ID 4 (filter type) has no dial and is all zero.
inline constexpr std::array<dialPlace, 8> kDialPlaces = {{
    {259, 100, 26, 141},
    {340, 100, 26, 141},
    {421, 100, 26, 141},
    {502, 100, 26, 141},
    {},
    {259, 221, 26, 259},
    {340, 221, 26, 259},
    {632, 156, 62, 245},
}};

// The dial IDs in panel order.
inline constexpr std::array<std::uint32_t, 7> kDialIds = {0, 1, 2, 3, 5, 6, 7};

inline constexpr std::uint32_t kMasterDial = 7;
inline constexpr std::uint32_t kBypassSwitch = 8;
inline constexpr std::uint32_t kAgcSwitch = 9;

}  // namespace auralind
