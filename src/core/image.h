// A view on RGBA pixels that someone else owns (nothing is copied): 8-bit
// R, G, B, A per pixel in that byte order, straight alpha, origin top left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/rect.h"

namespace pelmor::core {

// Width x Height pixels in rows that lie Stride bytes apart in Pix (a row
// may be padded after its 4 x Width pixel bytes). A negative Stride stores
// the rows bottom-up: row 0 then starts at byte (Height - 1) x |Stride|.
struct ImageView {
  std::span<uint8_t> Pix;  // every byte of the rows
  int Width = 0;
  int Height = 0;
  int Stride = 0;

  // Rows of exactly 4 x width bytes, top-down.
  static ImageView Packed(std::span<uint8_t> pix, int width, int height) {
    return ImageView{pix, width, height, 4 * width};
  }

  Rect Bounds() const { return Rect{0, 0, Width, Height}; }
  size_t StrideAbs() const { return Stride < 0 ? size_t(-int64_t(Stride)) : size_t(Stride); }
  // Where row y starts in Pix (outside Pix for rows outside the image).
  int64_t RowOffset(int y) const {
    const int64_t first = Stride < 0 && Height > 0 ? int64_t(Height - 1) * int64_t(StrideAbs()) : 0;
    return first + int64_t(y) * Stride;
  }
  // Width and Height are positive and the pixel bytes of every row lie in Pix.
  bool Valid() const {
    if (Width <= 0 || Height <= 0 || StrideAbs() < 4 * size_t(Width)) return false;
    return uint64_t(Height - 1) * StrideAbs() + uint64_t(Width) * 4 <= Pix.size();
  }
  // The |Stride| bytes of row y, cut to Pix; empty for a row outside the
  // image or one that starts outside Pix.
  std::span<uint8_t> Row(int y) const {
    if (y < 0 || y >= Height) return {};
    const int64_t offset = RowOffset(y);
    if (offset < 0 || uint64_t(offset) >= Pix.size()) return {};
    return Pix.subspan(size_t(offset), std::min(StrideAbs(), Pix.size() - size_t(offset)));
  }
  // The first byte of pixel (x, y), which must lie inside a valid view.
  uint8_t* At(int x, int y) const { return Pix.data() + RowOffset(y) + ptrdiff_t(x) * 4; }
};

}  // namespace pelmor::core
