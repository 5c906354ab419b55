/*
 * Allocates or wraps pixel storage for image handles and copies rectangles between images in their
 * shared coordinates.
 */
#include "panel/panelskin/image.h"

#include <cstring>
#include <span>

namespace pelmor::panelskin {

Image::Image(core::Rect bounds) {
  if (bounds.Empty()) bounds = core::Rect{};
  const int stride = bounds.Dx() * 4;
  const size_t bytes = size_t(stride) * size_t(bounds.Dy());
  // The array starts zeroed, and the four extra bytes give even an empty image a non-null address.
  store_ = std::make_shared<uint8_t[]>(bytes + 4);
  view_ = core::ImageView{std::span<uint8_t>(store_.get(), bytes), bounds.Dx(), bounds.Dy(), stride};
  x0_ = bounds.X0;
  y0_ = bounds.Y0;
}

Image Image::Wrap(const core::ImageView& pixels) {
  Image img;
  img.view_ = pixels;
  return img;
}

void Copy(const Image& dst, const Image& src, const core::Rect& r) {
  const core::Rect c = r.Intersect(dst.Bounds()).Intersect(src.Bounds());
  if (c.Empty()) return;
  // Two handles may share pixels, so memmove tolerates overlapping rows.
  for (int y = c.Y0; y < c.Y1; ++y) std::memmove(dst.At(c.X0, y), src.At(c.X0, y), size_t(c.Dx()) * 4);
}

}  // namespace pelmor::panelskin
