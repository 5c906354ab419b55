/*
 * Writes RGBA pictures in the pixel layout that a Visual describes. Convert checks the format, the
 * row range and both buffers, then takes one of two routes: a plain reordering of bytes for the
 * common 32-bit layout, or three table look-ups per pixel for the others. Rows land at their final
 * offsets in a buffer for the whole picture, so a picture can be converted in bands.
 */
#include "ui/native/pixfmt/visual.h"

#include <array>
#include <vector>

#include "ui/native/pixfmt/row_kernels.h"

namespace pelmor::native::pixfmt {
namespace {

// One channel of Pixel: v scaled to the mask's width, rounded, shifted into place.
uint32_t channel(uint32_t mask, uint32_t v) {
  if (mask == 0) return 0;
  // Isolates the lowest set bit; dividing by it moves the mask down to the channel's maximum. For
  // mask 0xF800, low is 0x800 and max is 31, so v = 128 gives 4095 / 255 = 16, placed as 0x8000.
  const uint32_t low = mask & (~mask + 1);
  const uint32_t max = mask / low;
  return uint32_t((uint64_t(v) * max + 127) / 255) * low;
}

// The source column of every destination column (nearest neighbour).
std::vector<int> sourceColumns(int srcWidth, int width) {
  std::vector<int> cols(static_cast<size_t>(width));
  // Widened to 64 bits so the product cannot overflow. Stretching 4 columns to 6 picks 0, 0, 1, 2,
  // 2, 3, and the result stays below srcWidth.
  for (int x = 0; x < width; ++x) cols[size_t(x)] = int(int64_t(x) * srcWidth / width);
  return cols;
}

struct channelTables {
  std::array<uint32_t, 256> r, g, b;
  uint32_t extra;  // bits set in every pixel
};

// One row of the general path: `bytes` bytes per pixel in the server's order;
// `cols` maps destination to source columns (null: the same column).
template <int Bytes, bool MSB>
void generalRow(const uint8_t* in, const int* cols, int width, uint8_t* out, const channelTables& t) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = in + size_t(cols ? cols[x] : x) * 4;
    const uint32_t v = t.r[p[0]] | t.g[p[1]] | t.b[p[2]] | t.extra;
    uint8_t* o = out + size_t(x) * Bytes;
    // For v = 0x1234 in two bytes, MSB order writes 0x12, 0x34 and the other order 0x34, 0x12.
    for (int i = 0; i < Bytes; ++i) o[i] = uint8_t(v >> (MSB ? 8 * (Bytes - 1 - i) : 8 * i));
  }
}

using generalRowFn = void (*)(const uint8_t*, const int*, int, uint8_t*, const channelTables&);

generalRowFn generalRowFor(int bytes, bool msb) {
  switch (bytes) {
    case 1: return generalRow<1, false>;
    case 2: return msb ? generalRow<2, true> : generalRow<2, false>;
    case 3: return msb ? generalRow<3, true> : generalRow<3, false>;
    default: return msb ? generalRow<4, true> : generalRow<4, false>;
  }
}

int sourceRow(int y, int srcHeight, int height) {
  return srcHeight == height ? y : int(int64_t(y) * srcHeight / height);
}

}  // namespace

int64_t Visual::Stride(int width) const {
  const int64_t pad = ScanlinePad == 0 ? 32 : ScanlinePad;
  const int64_t bits = int64_t(width) * BitsPerPixel;
  // Rounds the bits up to a whole number of pads: 5 pixels of 24 bits are 120 bits, padded to 128,
  // so 16 bytes.
  return pad * ((bits + pad - 1) / pad) / 8;
}

uint32_t Visual::Pixel(uint8_t r, uint8_t g, uint8_t b) const {
  uint32_t v = channel(Red, r) | channel(Green, g) | channel(Bl, b);
  if (Depth == 32) v |= ~(Red | Green | Bl);
  return v;
}

bool Visual::FastPath() const {
  return BitsPerPixel == 32 && !MSBFirst && Red == 0xFF0000 && Green == 0xFF00 && Bl == 0xFF;
}

core::Error Visual::Convert(const core::ImageView& src, int width, std::span<uint8_t> dst, int height, int y0,
                            int y1) const {
  if (BitsPerPixel != 8 && BitsPerPixel != 16 && BitsPerPixel != 24 && BitsPerPixel != 32) return ErrFormat;
  const int64_t stride = Stride(width);
  // The sign tests come first, so the unsigned casts below see only values of 0 or more.
  if (width < 0 || height < 0 || y0 < 0 || y0 > y1 || y1 > height ||
      uint64_t(dst.size()) < uint64_t(height) * uint64_t(stride)) {
    return ErrDestinationTooSmall;
  }
  // With nothing to write the call succeeds before src is looked at, so an empty source is
  // accepted here.
  if (y0 == y1 || width == 0) return {};
  if (!src.Valid()) return ErrSource;

  const bool sameWidth = src.Width == width;
  // Worked out once and shared by all rows; it stays empty when no column mapping is needed.
  const std::vector<int> cols = sameWidth ? std::vector<int>() : sourceColumns(src.Width, width);

  if (FastPath()) {
    const uint8_t alpha = Depth == 32 ? 0xFF : 0;
    const RowKernel& k = BestRowKernel();
    for (int y = y0; y < y1; ++y) {
      const uint8_t* in = src.At(0, sourceRow(y, src.Height, height));
      uint8_t* out = dst.data() + int64_t(y) * stride;
      if (sameWidth) {
        k.Run(in, out, width, alpha);
        continue;
      }
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + size_t(cols[size_t(x)]) * 4;
        // In little-endian order the value 0xAARRGGBB lies in memory as B, G, R, alpha, hence the
        // reversed indices.
        out[4 * x + 0] = p[2];
        out[4 * x + 1] = p[1];
        out[4 * x + 2] = p[0];
        out[4 * x + 3] = alpha;
      }
    }
    return {};
  }

  // General path: per-channel tables give Pixel(r, g, b) as three look-ups.
  channelTables t;
  for (uint32_t v = 0; v < 256; ++v) {
    t.r[v] = channel(Red, v);
    t.g[v] = channel(Green, v);
    t.b[v] = channel(Bl, v);
  }
  t.extra = Depth == 32 ? ~(Red | Green | Bl) : 0;
  const generalRowFn row = generalRowFor(BitsPerPixel / 8, MSBFirst);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* in = src.At(0, sourceRow(y, src.Height, height));
    row(in, sameWidth ? nullptr : cols.data(), width, dst.data() + int64_t(y) * stride, t);
  }
  return {};
}

}  // namespace pelmor::native::pixfmt
