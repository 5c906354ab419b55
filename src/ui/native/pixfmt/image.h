// A read-only view on RGBA pixels owned by the caller.
#pragma once

#include <cstdint>
#include <span>

namespace pelmor::native::pixfmt {

// Bytes R, G, B, A per pixel (straight alpha), origin top left, rows of at
// least 4 × Width bytes, Stride bytes apart.
struct Image {
  std::span<const uint8_t> Pix;
  int Width = 0;
  int Height = 0;
  int Stride = 0;

  // True when the rows fit inside Pix.
  bool Valid() const {
    if (Width <= 0 || Height <= 0 || Stride < 4 * Width) return false;
    return uint64_t(Height - 1) * uint64_t(Stride) + uint64_t(Width) * 4 <= Pix.size();
  }
};

// A packed image: stride 4 × width.
inline Image PackedImage(std::span<const uint8_t> pix, int width, int height) {
  return Image{pix, width, height, 4 * width};
}

}  // namespace pelmor::native::pixfmt
