// RGBA images: 8-bit R, G, B, A per pixel in that byte order, straight
// alpha, covering a rectangle of pixel coordinates that need not start at
// the origin.
#pragma once

#include <cstdint>
#include <memory>

namespace pelmor::panelskin {

// The pixels (x, y) with X0 <= x < X1 and Y0 <= y < Y1.
struct Rect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

  int Dx() const { return X1 - X0; }
  int Dy() const { return Y1 - Y0; }
  bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
  // The common pixels; an empty rectangle when there are none.
  Rect Intersect(const Rect& o) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A handle on pixels: copies share the same pixels, so an image is passed
// by value and its identity is its pixel address.
class Image {
 public:
  Image() = default;
  // New pixels covering `bounds`, transparent black.
  explicit Image(Rect bounds);
  Image(int width, int height) : Image(Rect{0, 0, width, height}) {}
  // The caller's pixels (rows of `stride` bytes, the first pixel at the
  // bounds' top-left corner); they must outlive every copy of the handle.
  static Image Wrap(uint8_t* pixels, int stride, Rect bounds);

  const Rect& Bounds() const { return bounds_; }
  int Width() const { return bounds_.Dx(); }
  int Height() const { return bounds_.Dy(); }
  int Stride() const { return stride_; }
  bool Empty() const { return pix_ == nullptr || bounds_.Empty(); }
  // The pixel at (x, y), which must lie inside the bounds.
  uint8_t* At(int x, int y) const {
    return pix_ + ptrdiff_t(y - bounds_.Y0) * stride_ + ptrdiff_t(x - bounds_.X0) * 4;
  }
  // The top-left pixel (the identity of the image).
  uint8_t* Pixels() const { return pix_; }

 private:
  std::shared_ptr<uint8_t[]> store_;
  uint8_t* pix_ = nullptr;
  int stride_ = 0;
  Rect bounds_;
};

// Replaces the pixels of `dst` inside `r` (clipped to both images) by those of `src`.
void Copy(const Image& dst, const Image& src, const Rect& r);

}  // namespace pelmor::panelskin
