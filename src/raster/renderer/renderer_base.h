// Clips every drawing call to an inclusive integer box before it reaches
// the pixel format.
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/basics/color.h"

namespace pelmor::raster {

struct RectI {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const RectI&, const RectI&) = default;
};

template <class PixFmt>
class RendererBase {
 public:
  explicit RendererBase(PixFmt& pixfmt)
      : pixfmt_(&pixfmt), clipBox_{0, 0, pixfmt.Width() - 1, pixfmt.Height() - 1} {}

  PixFmt& Ren() { return *pixfmt_; }
  int Width() const { return pixfmt_->Width(); }
  int Height() const { return pixfmt_->Height(); }
  const RectI& ClipRect() const { return clipBox_; }

  // Orders the corners and intersects with the image. The box is inclusive,
  // so one row or column is a valid box; a box that misses the image
  // becomes the empty (1, 1, 0, 0) and gives false.
  bool ClipBox(int x1, int y1, int x2, int y2) {
    RectI r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::min(r.x2, Width() - 1);
    r.y2 = std::min(r.y2, Height() - 1);
    if (r.x2 >= r.x1 && r.y2 >= r.y1) {
      clipBox_ = r;
      return true;
    }
    clipBox_ = RectI{1, 1, 0, 0};
    return false;
  }

  void Clear(const Color& c) { pixfmt_->Clear(c); }

  bool Inbox(int x, int y) const {
    return x >= clipBox_.x1 && y >= clipBox_.y1 && x <= clipBox_.x2 && y <= clipBox_.y2;
  }
  void CopyPixel(int x, int y, const Color& c) {
    if (Inbox(x, y)) pixfmt_->CopyPixel(x, y, c);
  }
  void BlendPixel(int x, int y, const Color& c, unsigned cover) {
    if (Inbox(x, y)) pixfmt_->BlendPixel(x, y, c, cover);
  }

  void BlendHline(int x1, int y, int x2, const Color& c, unsigned cover) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < clipBox_.y1 || y > clipBox_.y2) return;
    if (x1 > clipBox_.x2 || x2 < clipBox_.x1) return;
    x1 = std::max(x1, clipBox_.x1);
    x2 = std::min(x2, clipBox_.x2);
    pixfmt_->BlendHline(x1, y, x2 - x1 + 1, c, cover);
  }

  void BlendSolidHspan(int x, int y, int len, const Color& c, const uint8_t* covers) {
    if (y < clipBox_.y1 || y > clipBox_.y2) return;
    if (x < clipBox_.x1) {
      const int64_t d = int64_t(clipBox_.x1) - x;
      if (len <= d) return;
      len -= int(d);
      covers += d;
      x = clipBox_.x1;
    }
    if (int64_t(x) + len > int64_t(clipBox_.x2) + 1) {
      const int64_t n = int64_t(clipBox_.x2) - x + 1;
      if (n <= 0) return;
      len = int(n);
    }
    pixfmt_->BlendSolidHspan(x, y, len, c, covers);
  }

 private:
  PixFmt* pixfmt_;
  RectI clipBox_;
};

}  // namespace pelmor::raster
