// RGBA pixel format over a rendering buffer, blending solid colours with
// 8-bit coverage through a blender.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "raster/basics/color.h"
#include "raster/pixfmt/blender/blender_rgba8_plain.h"
#include "raster/pixfmt/rendering_buffer.h"
#include "raster/simd/pixel_kernels.h"

namespace pelmor::raster {

// Writes solid colours into the rows of a rendering buffer, as plain copies where colour and
// coverage are both full and otherwise blended through Blender. Runs are first cut by clipRun and
// single pixels checked by pixel, so callers may pass positions outside the image. Only a pointer
// to the buffer is kept: the buffer must outlive this object, and later changes to its fields take
// effect at once.
template <class Blender>
class PixFmtAlphaBlendRGBA {
 public:
  using BlenderType = Blender;

  explicit PixFmtAlphaBlendRGBA(const RenderingBuffer& rbuf) : rbuf_(&rbuf) {}

  int Width() const { return rbuf_->Width; }
  int Height() const { return rbuf_->Height; }

  // Every pixel := color; padding after the pixels of a row is never written.
  void Clear(const Color& c) {
    const int w = Width();
    const int h = Height();
    if (w < 1 || h < 1) return;
    uint8_t px[4];
    Blender::SetPlain(px, c.R, c.G, c.B, c.A);
    const int64_t stride = rbuf_->Stride;
    const size_t rowBytes = size_t(w) * 4;
    // Copying the first row down needs a positive stride and a buffer holding every row with its
    // padding. Width 10, height 4 and stride 48 need 192 bytes; a buffer of 184, without the last
    // padding, is filled row by row below, as are bottom-up images.
    if (stride >= int64_t(rowBytes) && uint64_t(h) * uint64_t(stride) <= rbuf_->Pix.size()) {
      std::span<uint8_t> first = rbuf_->Row(0);
      simd::FillRGBA(first, px[0], px[1], px[2], px[3], w);
      for (int y = 1; y < h; ++y) std::memcpy(rbuf_->Row(y).data(), first.data(), rowBytes);
      return;
    }
    for (int y = 0; y < h; ++y) simd::FillRGBA(rbuf_->Row(y), px[0], px[1], px[2], px[3], w);
  }

  void CopyPixel(int x, int y, const Color& c) {
    if (uint8_t* p = pixel(x, y)) Blender::SetPlain(p, c.R, c.G, c.B, c.A);
  }

  void BlendPixel(int x, int y, const Color& c, unsigned cover) {
    if (uint8_t* p = pixel(x, y)) blendOrCopy(p, c, cover);
  }

  void CopyHline(int x, int y, int len, const Color& c) {
    std::span<uint8_t> row;
    if (!clipRun(x, y, len, row)) return;
    uint8_t px[4];
    Blender::SetPlain(px, c.R, c.G, c.B, c.A);
    simd::FillRGBA(row.subspan(size_t(x) * 4), px[0], px[1], px[2], px[3], len);
  }

  void BlendHline(int x, int y, int len, const Color& c, unsigned cover) {
    if (c.A == 0) return;
    std::span<uint8_t> row;
    if (!clipRun(x, y, len, row)) return;
    uint8_t* p = row.data() + size_t(x) * 4;
    for (int i = 0; i < len; ++i, p += 4) Blender::BlendPix(p, c.R, c.G, c.B, c.A, cover);
  }

  // Blends len pixels from (x, y) with one coverage value each (or full
  // coverage when covers is null).
  void BlendSolidHspan(int x, int y, int len, const Color& c, const uint8_t* covers) {
    if (c.A == 0) return;
    // clipRun may move x, and the original start is needed to find the matching cover.
    const int x0 = x;
    std::span<uint8_t> row;
    if (!clipRun(x, y, len, row)) return;
    uint8_t* p = row.data() + size_t(x) * 4;
    if (covers == nullptr) {
      if (c.A == 255) {
        // Clips a second time, which changes nothing as the run already fits.
        CopyHline(x, y, len, c);
        return;
      }
      for (int i = 0; i < len; ++i, p += 4) Blender::BlendPix(p, c.R, c.G, c.B, c.A, 255);
      return;
    }
    // Skips the covers of pixels cut off on the left: a run starting at -3 now starts at 0, so its
    // first three covers are passed over.
    covers += x - x0;
    if (c.A == 255) {
      // Runs of full coverage are copies: fill them with the run kernel.
      uint8_t px[4];
      Blender::SetPlain(px, c.R, c.G, c.B, c.A);
      const simd::FillFn fill = simd::ActiveKernels().Fill;
      // Covers 255, 255, 128, 0, 255 become a fill of two pixels, one blend, one skipped pixel and
      // a fill of one. Each pass moves i forward, by a whole run or by one pixel.
      for (int i = 0; i < len;) {
        int j = i;
        while (j < len && covers[j] == 255) ++j;
        if (j > i) {
          fill(p + size_t(i) * 4, px, size_t(j - i));
          i = j;
          continue;
        }
        if (covers[i] != 0) Blender::BlendPix(p + size_t(i) * 4, c.R, c.G, c.B, c.A, covers[i]);
        ++i;
      }
      return;
    }
    for (int i = 0; i < len; ++i, p += 4) {
      const unsigned cover = covers[i];
      if (cover == 0) continue;
      Blender::BlendPix(p, c.R, c.G, c.B, c.A, cover);
    }
  }

 private:
  void blendOrCopy(uint8_t* p, const Color& c, unsigned cover) {
    // If either value is below 255 the old pixel still shows through, so it has to be blended.
    if (c.A == 255 && cover == 255) {
      Blender::SetPlain(p, c.R, c.G, c.B, c.A);
    } else {
      Blender::BlendPix(p, c.R, c.G, c.B, c.A, cover);
    }
  }

  uint8_t* pixel(int x, int y) {
    if (x < 0 || x >= Width()) return nullptr;
    std::span<uint8_t> row = rbuf_->Row(y);
    // The row may hold fewer bytes than the width implies: x = 9 uses bytes 36 to 39 and needs a
    // row of at least 40.
    if (size_t(x) * 4 + 4 > row.size()) return nullptr;
    return row.data() + size_t(x) * 4;
  }

  // Cuts the run (x, len) of row y to the image and to the row's bytes.
  bool clipRun(int& x, int y, int& len, std::span<uint8_t>& row) const {
    if (y < 0 || y >= Height() || len <= 0) return false;
    // Added in 64 bits, as x + len can overflow an int. With width 5 and a full row, x = -3 and
    // len = 10 span -3 to 7 and are cut to x = 0 and len = 5. When nothing remains, x and len stay
    // unchanged.
    int64_t from = x;
    int64_t to = int64_t(x) + len;
    row = rbuf_->Row(y);
    from = std::max<int64_t>(from, 0);
    // The division counts whole pixels only, so a partial pixel at the end of a short row is not
    // touched.
    to = std::min<int64_t>({to, int64_t(Width()), int64_t(row.size() / 4)});
    if (to <= from) return false;
    x = int(from);
    len = int(to - from);
    return true;
  }

  const RenderingBuffer* rbuf_;
};

using PixFmtRGBA8Plain = PixFmtAlphaBlendRGBA<BlenderRGBA8Plain<OrderRGBA>>;

}  // namespace pelmor::raster
