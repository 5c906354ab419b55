// 8-bit straight-alpha colour in the byte order R, G, B, A.
#pragma once

#include <cstdint>

namespace pelmor::raster {

struct Color {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;

  // R + G * 2^8 + B * 2^16 + A * 2^24.
  constexpr uint32_t Packed() const {
    return uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16 | uint32_t(A) << 24;
  }
  static constexpr Color FromPacked(uint32_t v) {
    return Color{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace pelmor::raster
