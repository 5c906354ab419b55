// 8-bit channel arithmetic shared by the blenders (operands 0..255).
#pragma once

#include <cstdint>

namespace pelmor::raster {

// x * y / 255, rounded.
inline constexpr uint8_t RGBA8Multiply(unsigned x, unsigned y) {
  const unsigned t = x * y + 128;
  return uint8_t((t + (t >> 8)) >> 8);
}

inline constexpr uint8_t RGBA8MultCover(unsigned a, unsigned cover) {
  return RGBA8Multiply(a, cover);
}

// p + (q - p) * a / 255, rounded.
inline constexpr uint8_t RGBA8Lerp(unsigned p, unsigned q, unsigned a) {
  const int t = (int(q) - int(p)) * int(a) + 128 - (p > q ? 1 : 0);
  return uint8_t(int(p) + ((t + (t >> 8)) >> 8));
}

// p + q - p * a / 255.
inline constexpr uint8_t RGBA8Prelerp(unsigned p, unsigned q, unsigned a) {
  return uint8_t(p + q - RGBA8Multiply(p, a));
}

}  // namespace pelmor::raster
