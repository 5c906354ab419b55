// Fixed-point constants of the rasterizer and the conversion of pixel
// coordinates to subpixels.
#pragma once

#include <cmath>
#include <cstdint>

namespace pelmor::raster {

inline constexpr int kPolySubpixelShift = 8;
inline constexpr int kPolySubpixelScale = 1 << kPolySubpixelShift;  // 256
inline constexpr int kPolySubpixelMask = kPolySubpixelScale - 1;

inline constexpr int kAAShift = 8;
inline constexpr int kAAScale = 1 << kAAShift;  // 256
inline constexpr int kAAMask = kAAScale - 1;
inline constexpr int kAAScale2 = kAAScale * 2;  // 512
inline constexpr int kAAMask2 = kAAScale2 - 1;

// Subpixel coordinates are limited to this magnitude.
inline constexpr int64_t kMaxCoord = 2147483647;

struct IntConv {
  // v * 256 rounded to the nearest integer, halves away from zero. Values
  // beyond the 64-bit range saturate; not-a-number gives 0.
  static int64_t Upscale(double v) {
    const double s = v * kPolySubpixelScale;
    if (!(s == s)) return 0;
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    if (s >= kLimit) return int64_t(1) << 62;
    if (s <= -kLimit) return -(int64_t(1) << 62);
    return int64_t(std::round(s));
  }
  static int64_t Downscale(int64_t v) { return v / kPolySubpixelScale; }
};

}  // namespace pelmor::raster
