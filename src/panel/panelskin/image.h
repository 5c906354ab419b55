// RGBA images: 8-bit R, G, B, A per pixel in that byte order, straight
// alpha, covering a rectangle of pixel coordinates that need not start at
// the origin.
#pragma once

#include <cstdint>
#include <memory>

#include "core/image.h"
#include "core/rect.h"

namespace pelmor::panelskin {

// A handle on pixels placed at a rectangle: copies share the same pixels,
// so an image is passed by value and its identity is its pixel address.
class Image {
 public:
  Image() = default;
  // New pixels covering `bounds`, transparent black.
  explicit Image(core::Rect bounds);
  Image(int width, int height) : Image(core::Rect{0, 0, width, height}) {}
  // The caller's pixels, covering `pixels.Bounds()`; they must outlive
  // every copy of the handle.
  static Image Wrap(const core::ImageView& pixels);

  core::Rect Bounds() const { return core::Rect{x0_, y0_, x0_ + view_.Width, y0_ + view_.Height}; }
  // The pixels, with the bounds' top-left corner at their (0, 0).
  const core::ImageView& View() const { return view_; }
  int Width() const { return view_.Width; }
  int Height() const { return view_.Height; }
  int Stride() const { return view_.Stride; }
  bool Empty() const { return view_.Pix.data() == nullptr || Bounds().Empty(); }
  // The pixel at (x, y), which must lie inside the bounds.
  uint8_t* At(int x, int y) const { return view_.At(x - x0_, y - y0_); }
  // The top-left pixel (the identity of the image).
  uint8_t* Pixels() const { return view_.Pix.data() + view_.RowOffset(0); }

 private:
  std::shared_ptr<uint8_t[]> store_;
  core::ImageView view_;
  int x0_ = 0, y0_ = 0;
};

// Replaces the pixels of `dst` inside `r` (clipped to both images) by those of `src`.
void Copy(const Image& dst, const Image& src, const core::Rect& r);

}  // namespace pelmor::panelskin
