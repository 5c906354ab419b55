/*
 * Keeps pixel rectangles in half-open coordinates and copies between images by those shared
 * coordinates, so a sub-image needs no offset.
 */
#include "panel/panelskin/image.h"

#include <algorithm>
#include <cstring>

namespace pelmor::panelskin {

Rect Rect::Intersect(const Rect& o) const {
  Rect r{std::max(X0, o.X0), std::max(Y0, o.Y0), std::min(X1, o.X1), std::min(Y1, o.Y1)};
  // Disjoint inputs give crossed edges; returning zeros keeps Dx and Dy from going negative.
  return r.Empty() ? Rect{} : r;
}

Image::Image(Rect bounds) : bounds_(bounds.Empty() ? Rect{} : bounds) {
  stride_ = bounds_.Dx() * 4;
  // The array starts zeroed, and the 4 spare bytes give even an empty image a real address.
  store_ = std::make_shared<uint8_t[]>(size_t(stride_) * size_t(bounds_.Dy()) + 4);
  pix_ = store_.get();
}

Image Image::Wrap(uint8_t* pixels, int stride, Rect bounds) {
  Image img;
  img.pix_ = pixels;
  img.stride_ = stride;
  img.bounds_ = bounds;
  return img;
}

void Copy(const Image& dst, const Image& src, const Rect& r) {
  const Rect c = r.Intersect(dst.Bounds()).Intersect(src.Bounds());
  if (c.Empty()) return;
  // Two handles can share pixels, so rows may overlap.
  for (int y = c.Y0; y < c.Y1; ++y) std::memmove(dst.At(c.X0, y), src.At(c.X0, y), size_t(c.Dx()) * 4);
}

}  // namespace pelmor::panelskin
