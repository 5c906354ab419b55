// Clips every drawing call to a box of pixels before it reaches the pixel
// format.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/rect.h"
#include "raster/basics/color.h"

namespace pelmor::raster {

template <class PixFmt>
class RendererBase {
 public:
  explicit RendererBase(PixFmt& pixfmt)
      : pixfmt_(&pixfmt), clipBox_{0, 0, pixfmt.Width(), pixfmt.Height()} {}

  PixFmt& Ren() { return *pixfmt_; }
  int Width() const { return pixfmt_->Width(); }
  int Height() const { return pixfmt_->Height(); }
  const core::Rect& ClipRect() const { return clipBox_; }

  // Clips to the pixels from (x1, y1) to (x2, y2), both corners included
  // and in any order, intersected with the image: one row or column is a
  // valid box. A box that misses the image becomes the empty Rect{} and
  // gives false.
  bool ClipBox(int x1, int y1, int x2, int y2) {
    const int left = std::max(std::min(x1, x2), 0);
    const int top = std::max(std::min(y1, y2), 0);
    const int right = std::min(std::max(x1, x2), Width() - 1);
    const int bottom = std::min(std::max(y1, y2), Height() - 1);
    if (right >= left && bottom >= top) {
      clipBox_ = core::Rect{left, top, right + 1, bottom + 1};
      return true;
    }
    clipBox_ = core::Rect{};
    return false;
  }

  void Clear(const Color& c) { pixfmt_->Clear(c); }

  bool Inbox(int x, int y) const { return clipBox_.Contains(x, y); }
  void CopyPixel(int x, int y, const Color& c) {
    if (Inbox(x, y)) pixfmt_->CopyPixel(x, y, c);
  }
  void BlendPixel(int x, int y, const Color& c, unsigned cover) {
    if (Inbox(x, y)) pixfmt_->BlendPixel(x, y, c, cover);
  }

  void BlendHline(int x1, int y, int x2, const Color& c, unsigned cover) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < clipBox_.Y0 || y >= clipBox_.Y1) return;
    if (x1 >= clipBox_.X1 || x2 < clipBox_.X0) return;
    x1 = std::max(x1, clipBox_.X0);
    x2 = std::min(x2, clipBox_.X1 - 1);
    pixfmt_->BlendHline(x1, y, x2 - x1 + 1, c, cover);
  }

  void BlendSolidHspan(int x, int y, int len, const Color& c, const uint8_t* covers) {
    if (y < clipBox_.Y0 || y >= clipBox_.Y1) return;
    if (x < clipBox_.X0) {
      const int64_t d = int64_t(clipBox_.X0) - x;
      if (len <= d) return;
      len -= int(d);
      covers += d;
      x = clipBox_.X0;
    }
    if (int64_t(x) + len > int64_t(clipBox_.X1)) {
      const int64_t n = int64_t(clipBox_.X1) - x;
      if (n <= 0) return;
      len = int(n);
    }
    pixfmt_->BlendSolidHspan(x, y, len, c, covers);
  }

 private:
  PixFmt* pixfmt_;
  core::Rect clipBox_;
};

}  // namespace pelmor::raster
