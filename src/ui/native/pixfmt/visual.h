// The X server's pixel layout for one visual and depth, and the conversion of
// RGBA images into it.
#pragma once

#include <cstdint>
#include <span>

#include "core/error.h"
#include "core/image.h"

namespace pelmor::native::pixfmt {

inline constexpr core::ErrorKind ErrFormat{"pixfmt: unsupported pixel format"};
inline constexpr core::ErrorKind ErrDestinationTooSmall{"pixfmt: destination too small"};
inline constexpr core::ErrorKind ErrSource{"pixfmt: source image too small"};

struct Visual {
  uint8_t Depth = 0;
  uint8_t BitsPerPixel = 0;
  uint8_t ScanlinePad = 0;  // bits; 0 means 32
  bool MSBFirst = false;    // image byte order is most significant first
  uint32_t Red = 0;         // channel masks
  uint32_t Green = 0;
  uint32_t Bl = 0;

  // Bytes per row of `width` pixels, padded to the scanline pad.
  int64_t Stride(int width) const;

  // The pixel value of an opaque colour: each channel scaled to its mask with
  // rounding; at depth 32 every bit outside the three masks is set (alpha).
  uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b) const;

  // True for the 32-bit little-endian 8-8-8 layout that takes the fast path.
  bool FastPath() const;

  // Writes rows y0 … y1-1 of a `width` × `height` picture in this layout into
  // `dst` (which holds the whole picture, Stride(width) × height bytes),
  // sampling `src` nearest-neighbour when the sizes differ. Alpha is ignored.
  core::Error Convert(const core::ImageView& src, int width, std::span<uint8_t> dst, int height, int y0,
                      int y1) const;
};

}  // namespace pelmor::native::pixfmt
