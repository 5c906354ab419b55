/*
 * Checks the conversion of RGBA images into the pixel layouts an X server may ask for: stride,
 * single pixels, whole images and the row kernels behind the fast path. Expected pixels are worked
 * out separately by expectPixel from the channel masks, so Convert is not measured against itself.
 * Source images come from pattern, which gives the same bytes on each run. Buffers are filled with
 * a marker byte first, so that writes outside the pixels show up. The row kernels are compared
 * with rowGeneric, which serves as their reference.
 */
#include "ui/native/pixfmt/visual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/cpu/features.h"
#include "support/kernel_test.h"
#include "ui/native/pixfmt/row_kernels.h"

namespace pelmor::native::pixfmt {
namespace {

// The fields are depth, bits per pixel, scanline pad, MSBFirst and the red, green and blue masks.
// The first two differ only in depth, which decides whether the top byte is left 0 or set to 0xFF.
constexpr Visual bgrx24{24, 32, 32, false, 0xFF0000, 0xFF00, 0xFF};
constexpr Visual argb32{32, 32, 32, false, 0xFF0000, 0xFF00, 0xFF};
constexpr Visual rgb565{16, 16, 32, false, 0xF800, 0x07E0, 0x001F};

// Deterministic RGBA pixels with every channel value appearing.
std::vector<uint8_t> pattern(int width, int height, int stride) {
  // Bytes between the end of a row's pixels and the stride keep 0xEE.
  std::vector<uint8_t> pix(size_t(stride) * size_t(height), 0xEE);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t* p = &pix[size_t(y) * size_t(stride) + size_t(x) * 4];
      p[0] = uint8_t(seed >> 24);
      p[1] = uint8_t(seed >> 16);
      p[2] = uint8_t(x * 7 + y);
      p[3] = uint8_t(seed >> 8);
    }
  }
  return pix;
}

// The pixel value of (r, g, b) written out in the visual's byte order, by the
// rule rather than the code: each channel rounded to its mask's width.
void expectPixel(const Visual& v, const uint8_t* out, const uint8_t* rgba, const char* what) {
  // Rounds to the nearest step of the mask. For green 128 under 0x07E0 the shift is 5 and max is
  // 63, so (128 * 63 + 127) / 255 = 32. An empty mask returns early, as the search for its lowest
  // bit would never end.
  auto scale = [](uint32_t mask, uint32_t c) -> uint32_t {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t max = mask >> shift;
    return ((c * max + 127) / 255) << shift;
  };
  uint32_t want = scale(v.Red, rgba[0]) | scale(v.Green, rgba[1]) | scale(v.Bl, rgba[2]);
  if (v.Depth == 32) want |= ~(v.Red | v.Green | v.Bl);
  const int bytes = v.BitsPerPixel / 8;
  uint32_t got = 0;
  for (int i = 0; i < bytes; ++i) {
    // Puts the stored bytes together again: with two bytes and MSBFirst, byte 0 is shifted by 8
    // and byte 1 by 0.
    const int shift = v.MSBFirst ? 8 * (bytes - 1 - i) : 8 * i;
    got |= uint32_t(out[i]) << shift;
  }
  // Keeps only the bits that are stored. Four bytes need no cut, and shifting a 32-bit value by 32
  // would be undefined.
  if (bytes < 4) want &= (1u << (8 * bytes)) - 1;
  ASSERT_EQ(got, want) << what;
}

TEST(Visual, StrideIsPaddedToTheScanlinePad) {
  struct Case {
    uint8_t bpp, pad;
    int width;
    int64_t want;
  };
  // Five pixels of 24 bits are 120 bits, padded to 128, which is 16 bytes. A pad of 0 counts as
  // 32: three 16-bit pixels take 8 bytes, not 6.
  const Case cases[] = {
      {32, 32, 1000, 4000}, {16, 32, 3, 8}, {16, 16, 3, 6}, {24, 32, 5, 16},
      {8, 32, 5, 8},        {8, 8, 5, 5},   {16, 0, 3, 8},  {32, 32, 0, 0},
  };
  for (const Case& c : cases) {
    Visual v{24, c.bpp, c.pad, false, 0xFF0000, 0xFF00, 0xFF};
    EXPECT_EQ(v.Stride(c.width), c.want) << int(c.bpp) << "/" << int(c.pad) << " width " << c.width;
  }
}

TEST(Visual, PixelScalesEachChannelToItsMask) {
  EXPECT_EQ(rgb565.Pixel(255, 255, 255), 0xFFFFu);
  EXPECT_EQ(rgb565.Pixel(255, 0, 0), 0xF800u);
  EXPECT_EQ(rgb565.Pixel(0, 0, 0), 0u);
  // 128 becomes 16 of 31 for red and blue and 32 of 63 for green.
  EXPECT_EQ(rgb565.Pixel(128, 128, 128), (16u << 11) | (32u << 5) | 16u);
  EXPECT_EQ(bgrx24.Pixel(1, 2, 3), 0x010203u);
  EXPECT_EQ(argb32.Pixel(1, 2, 3), 0xFF010203u);  // alpha bits set at depth 32
  const Visual noBlue{24, 32, 32, false, 0xFF0000, 0xFF00, 0};
  EXPECT_EQ(noBlue.Pixel(0, 0, 255), 0u);
}

TEST(Visual, SixteenBitPixelsAreWrittenInServerByteOrder) {
  uint8_t white[4] = {255, 255, 255, 0};
  uint8_t red[4] = {255, 0, 0, 255};
  struct Case {
    bool msb;
    uint8_t* rgba;
    uint8_t want[2];
  };
  // Red is 0xF800, so its two bytes show the order; white reads the same both ways.
  const Case cases[] = {
      {false, white, {0xFF, 0xFF}},
      {false, red, {0x00, 0xF8}},
      {true, red, {0xF8, 0x00}},
  };
  for (const Case& c : cases) {
    Visual v = rgb565;
    v.MSBFirst = c.msb;
    std::vector<uint8_t> dst(size_t(v.Stride(1)));
    ASSERT_FALSE(v.Convert(core::ImageView::Packed({c.rgba, 4}, 1, 1), 1, dst, 1, 0, 1));
    EXPECT_EQ(dst[0], c.want[0]);
    EXPECT_EQ(dst[1], c.want[1]);
  }
}

// Every layout, sizes equal and stretched: each destination pixel is the rule's
// value of its nearest source pixel, padding after the pixels is left alone.
TEST(Visual, ConvertWritesEveryLayoutByTheRule) {
  const Visual layouts[] = {
      bgrx24,
      argb32,
      rgb565,
      {16, 16, 32, true, 0xF800, 0x07E0, 0x001F},
      {15, 16, 32, false, 0x7C00, 0x03E0, 0x001F},
      {24, 24, 32, false, 0xFF0000, 0xFF00, 0xFF},
      {24, 32, 32, true, 0xFF0000, 0xFF00, 0xFF},
      {24, 32, 32, false, 0xFF, 0xFF00, 0xFF0000},
      {8, 8, 32, false, 0xE0, 0x1C, 0x03},
  };
  struct Size2 {
    int sw, sh, dw, dh;
  };
  // Equal size, stretched by one pixel each way, shrunk, and a single pixel spread over the whole
  // target.
  const Size2 sizes[] = {{37, 5, 37, 5}, {36, 4, 37, 5}, {40, 9, 13, 3}, {1, 1, 7, 2}};
  for (const Visual& v : layouts) {
    for (const Size2& s : sizes) {
      const int srcStride = s.sw * 4 + 8;
      std::vector<uint8_t> src = pattern(s.sw, s.sh, srcStride);
      const int64_t stride = v.Stride(s.dw);
      std::vector<uint8_t> dst(size_t(stride) * size_t(s.dh), 0xA5);
      ASSERT_FALSE(v.Convert(core::ImageView{src, s.sw, s.sh, srcStride}, s.dw, dst, s.dh, 0, s.dh));
      const int bytes = v.BitsPerPixel / 8;
      for (int y = 0; y < s.dh; ++y) {
        for (int x = 0; x < s.dw; ++x) {
          // The source position is rounded down: from 40 to 13 columns, column 12 reads 12 * 40 /
          // 13 = 36.
          const uint8_t* in = &src[size_t(y * s.sh / s.dh) * size_t(srcStride) + size_t(x * s.sw / s.dw) * 4];
          expectPixel(v, &dst[size_t(y) * size_t(stride) + size_t(x) * size_t(bytes)], in, "pixel");
        }
        // A row of 37 pixels at 16 bits fills 74 of 76 bytes, so two must still hold the marker.
        for (int64_t i = int64_t(s.dw) * bytes; i < stride; ++i) {
          ASSERT_EQ(dst[size_t(y * stride + i)], 0xA5) << "padding written";
        }
      }
    }
  }
}

TEST(Visual, ConvertReadsRowsStoredBottomUp) {
  std::vector<uint8_t> src = pattern(5, 3, 24);
  // The same rows in the opposite order, seen through a negative stride.
  std::vector<uint8_t> flipped(src.size());
  for (int y = 0; y < 3; ++y) std::copy_n(&src[size_t(y) * 24], 24, &flipped[size_t(2 - y) * 24]);
  for (const Visual& v : {bgrx24, rgb565}) {
    std::vector<uint8_t> want(size_t(v.Stride(5)) * 3), got(want.size());
    ASSERT_FALSE(v.Convert(core::ImageView{src, 5, 3, 24}, 5, want, 3, 0, 3));
    // The view is given the whole buffer, and with a negative stride its first row is the last one
    // in memory, at byte 48.
    ASSERT_FALSE(v.Convert(core::ImageView{flipped, 5, 3, -24}, 5, got, 3, 0, 3));
    EXPECT_EQ(got, want) << int(v.Depth);
  }
}

TEST(Visual, ConvertTouchesOnlyTheRowsAsked) {
  std::vector<uint8_t> src = pattern(8, 6, 32);
  std::vector<uint8_t> dst(size_t(bgrx24.Stride(8)) * 6, 0x11);
  ASSERT_FALSE(bgrx24.Convert(core::ImageView::Packed(src, 8, 6), 8, dst, 6, 2, 4));
  for (int y = 0; y < 6; ++y) {
    const bool converted = y >= 2 && y < 4;
    // Byte 3 is the unused top byte, which a written pixel sets to 0, so a converted row is
    // recognised even if its blue happens to be 0x11.
    EXPECT_EQ(dst[size_t(y) * 32] == 0x11 && dst[size_t(y) * 32 + 3] == 0x11, !converted) << "row " << y;
  }
}

TEST(Visual, ConvertRefusesWhatItCannotWrite) {
  std::vector<uint8_t> src = pattern(4, 4, 16);
  std::vector<uint8_t> dst(64);
  const core::ImageView img = core::ImageView::Packed(src, 4, 4);
  Visual odd = bgrx24;
  odd.BitsPerPixel = 12;
  EXPECT_TRUE(odd.Convert(img, 4, dst, 4, 0, 4).Is(ErrFormat));
  // Four rows of 16 bytes need all 64. A reversed row range, a negative start and an end past the
  // height are refused with the same error.
  EXPECT_TRUE(bgrx24.Convert(img, 4, std::span(dst).first(63), 4, 0, 4).Is(ErrDestinationTooSmall));
  EXPECT_TRUE(bgrx24.Convert(img, 4, dst, 4, 3, 2).Is(ErrDestinationTooSmall));
  EXPECT_TRUE(bgrx24.Convert(img, 4, dst, 4, -1, 2).Is(ErrDestinationTooSmall));
  EXPECT_TRUE(bgrx24.Convert(img, 4, dst, 4, 0, 5).Is(ErrDestinationTooSmall));
  EXPECT_TRUE(bgrx24.Convert(core::ImageView::Packed(std::span(src).first(60), 4, 4), 4, dst, 4, 0, 4).Is(ErrSource));
  EXPECT_FALSE(bgrx24.Convert(img, 4, dst, 4, 2, 2));  // no rows: nothing to do
  EXPECT_EQ(std::string(ErrFormat.text), "pixfmt: unsupported pixel format");
  EXPECT_EQ(std::string(ErrDestinationTooSmall.text), "pixfmt: destination too small");
}

TEST(Visual, FastPathOnlyForLittleEndianEightBitChannels) {
  EXPECT_TRUE(bgrx24.FastPath());
  EXPECT_TRUE(argb32.FastPath());
  EXPECT_FALSE(rgb565.FastPath());
  // Big-endian order or swapped red and blue must take the general path, although each channel
  // still has eight bits.
  EXPECT_FALSE((Visual{24, 32, 32, true, 0xFF0000, 0xFF00, 0xFF}.FastPath()));
  EXPECT_FALSE((Visual{24, 32, 32, false, 0xFF, 0xFF00, 0xFF0000}.FastPath()));
}

class RowKernelTest : public pelmor::testing::KernelTest<RowKernel> {};

TEST_P(RowKernelTest, MatchesTheGenericRow) {
  const std::vector<uint8_t> src = pattern(67, 1, 67 * 4);
  // The counts lie on and around 4, 8 and 16, so whole blocks and leftover pixels are both run, as
  // is an empty row.
  for (int count : {0, 1, 3, 4, 7, 8, 9, 16, 31, 67}) {
    for (uint8_t alpha : {uint8_t(0), uint8_t(0xFF)}) {
      // Four spare bytes follow the pixels; comparing the whole buffers catches a kernel that
      // writes past its count.
      std::vector<uint8_t> want(size_t(count) * 4 + 4, 0x5A), got(want);
      rowGeneric(src.data(), want.data(), count, alpha);
      kernel().Run(src.data(), got.data(), count, alpha);
      ASSERT_EQ(got, want) << "count " << count << " alpha " << int(alpha);
    }
  }
}

PELMOR_KERNEL_TESTS(RowKernelTest, RowKernels());

TEST(RowKernels, TheChosenKernelRunsOnThisMachine) { EXPECT_TRUE(cpu::Supports(BestRowKernel().SIMDLevel)); }

}  // namespace
}  // namespace pelmor::native::pixfmt
