/*
 * Checks pixel blending from the bottom up: the 8-bit arithmetic, then the blender on a single
 * pixel, then whole runs and clears written through a pixel format. Buffer links bytes, row view
 * and pixel format, and reads pixels back through the same row lookup. Guard bytes of 0xEE expose
 * writes to row padding or into an empty image.
 */
#include "raster/pixfmt/pixfmt_rgba.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "raster/pixfmt/blender/rgba8_arith.h"

namespace pelmor::raster {
namespace {

using Px = std::array<uint8_t, 4>;

TEST(RGBA8Arith, MatchesRoundedProducts) {
  for (unsigned x = 0; x < 256; ++x) {
    // Multiplying by 255 must be an exact identity, or full coverage would darken colours.
    EXPECT_EQ(RGBA8Multiply(x, 255), x);
    // Steps of 17 reach both ends of the range, since 15 * 17 = 255.
    for (unsigned y = 0; y < 256; y += 17) {
      EXPECT_EQ(RGBA8Multiply(x, y), (x * y + 127) / 255) << x << "*" << y;
    }
  }
  // The step is 255 * 128 / 255 = 128 in both directions, giving 255 - 128 = 127 downwards and 128
  // upwards.
  EXPECT_EQ(RGBA8Lerp(255, 0, 128), 127);
  EXPECT_EQ(RGBA8Lerp(0, 255, 128), 128);
  EXPECT_EQ(RGBA8Lerp(10, 200, 255), 200);
  EXPECT_EQ(RGBA8Lerp(200, 10, 0), 200);
  // The second argument is added whole because it already carries its alpha. Scaling it again
  // would give 64.
  EXPECT_EQ(RGBA8Prelerp(0, 128, 128), 128);
}

TEST(BlenderRGBA8Plain, BlendsStraightAlphaColours) {
  struct Case {
    const char* name;
    Px dst;
    Px src;
    unsigned cover;
    Px want;
  };
  // Colours are stored unmultiplied: half-transparent blue over nothing keeps blue at 255 and puts
  // 128 in the alpha byte only.
  const Case cases[] = {
      {"red half over white", {255, 255, 255, 255}, {255, 0, 0, 255}, 128, {255, 127, 127, 255}},
      {"opaque blue over transparent", {0, 0, 0, 0}, {0, 0, 255, 255}, 255, {0, 0, 255, 255}},
      {"half blue over transparent", {0, 0, 0, 0}, {0, 0, 255, 128}, 255, {0, 0, 255, 128}},
      {"transparent colour", {1, 2, 3, 4}, {9, 9, 9, 0}, 255, {1, 2, 3, 4}},
      {"zero coverage", {1, 2, 3, 4}, {9, 9, 9, 255}, 0, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Px p = c.dst;
    BlenderRGBA8Plain<>::BlendPix(p.data(), c.src[0], c.src[1], c.src[2], c.src[3], c.cover);
    EXPECT_EQ(p, c.want) << c.name;
  }
}

// The pixel format is built on rbuf and rbuf on bytes, so the declaration order matters.
struct Buffer {
  Buffer(int w, int h, int stride, uint8_t fill = 0xEE)
      : bytes(size_t(h) * size_t(stride < 0 ? -stride : stride), fill),
        rbuf(bytes, w, h, stride),
        pf(rbuf) {}
  Px at(int x, int y) const {
    auto row = rbuf.Row(y);
    return {row[size_t(x) * 4], row[size_t(x) * 4 + 1], row[size_t(x) * 4 + 2],
            row[size_t(x) * 4 + 3]};
  }
  std::vector<uint8_t> bytes;
  RenderingBuffer rbuf;
  PixFmtRGBA8Plain pf;
};

TEST(PixFmtRGBA, ClearWritesOnlyThePixelBytesOfPaddedRows) {
  for (int stride : {12, 20, -20}) {
    Buffer b(3, 4, stride);
    b.pf.Clear(Color{10, 20, 30, 255});
    const size_t abs = size_t(stride < 0 ? -stride : stride);
    for (size_t i = 0; i < b.bytes.size(); ++i) {
      // Rows are a whole stride apart in either direction, so the remainder gives the byte's place
      // in its row. Bytes 0 to 11 hold three pixels and the rest is padding.
      const size_t col = i % abs;
      if (col < 12) {
        const uint8_t want[] = {10, 20, 30, 255};
        EXPECT_EQ(b.bytes[i], want[col % 4]) << "stride " << stride << " byte " << i;
      } else {
        EXPECT_EQ(b.bytes[i], 0xEE) << "padding overwritten, stride " << stride << " byte " << i;
      }
    }
  }
}

TEST(PixFmtRGBA, ClearOfAnEmptyImageWritesNothing) {
  std::vector<uint8_t> bytes(16, 0xEE);
  RenderingBuffer rbuf(bytes, 0, 4, 4);
  PixFmtRGBA8Plain pf(rbuf);
  pf.Clear(Color{1, 2, 3, 4});
  EXPECT_EQ(bytes, std::vector<uint8_t>(16, 0xEE));
}

TEST(PixFmtRGBA, NegativeStrideStoresRowsBottomUp) {
  Buffer b(2, 3, -8, 0);
  b.pf.CopyPixel(1, 0, Color{1, 2, 3, 4});
  // Row 0 is the last 8 bytes of the buffer.
  EXPECT_EQ(b.bytes[16 + 4], 1);
  EXPECT_EQ(b.bytes[16 + 7], 4);
}

TEST(PixFmtRGBA, SolidSpanCopiesFullCoverageAndBlendsTheRest) {
  Buffer b(4, 1, 16, 0);
  b.pf.Clear(Color{255, 255, 255, 255});
  const uint8_t covers[] = {255, 128, 0, 64};
  b.pf.BlendSolidHspan(0, 0, 4, Color{255, 0, 0, 255}, covers);
  EXPECT_EQ(b.at(0, 0), (Px{255, 0, 0, 255}));
  EXPECT_EQ(b.at(1, 0), (Px{255, 127, 127, 255}));
  EXPECT_EQ(b.at(2, 0), (Px{255, 255, 255, 255}));
  // Coverage 64 takes green and blue from 255 down to 191.
  EXPECT_EQ(b.at(3, 0), (Px{255, RGBA8Lerp(255, 0, 64), RGBA8Lerp(255, 0, 64), 255}));
}

TEST(PixFmtRGBA, RunsAreClippedToTheRow) {
  Buffer b(4, 2, 16, 0);
  const uint8_t covers[] = {255, 255, 255, 255, 255, 255};
  // The run covers columns -2 to 3, so its first two pixels are dropped and four are drawn.
  b.pf.BlendSolidHspan(-2, 0, 6, Color{9, 9, 9, 255}, covers);
  b.pf.BlendHline(2, 1, 100, Color{9, 9, 9, 255}, 255);
  b.pf.BlendHline(0, 2, 4, Color{9, 9, 9, 255}, 255);  // row outside: ignored
  for (int x = 0; x < 4; ++x) EXPECT_EQ(b.at(x, 0), (Px{9, 9, 9, 255})) << x;
  EXPECT_EQ(b.at(1, 1), (Px{0, 0, 0, 0}));
  EXPECT_EQ(b.at(3, 1), (Px{9, 9, 9, 255}));
}

TEST(PixFmtRGBA, ShortBufferRowsAreNeverOverrun) {
  // The buffer ends in the middle of the last row.
  std::vector<uint8_t> bytes(16 + 8, 0);
  RenderingBuffer rbuf(bytes, 4, 2, 16);
  PixFmtRGBA8Plain pf(rbuf);
  pf.Clear(Color{7, 7, 7, 7});
  // Row 1 has 8 bytes, enough for two of the four pixels asked for. Bytes 16 and 23 are the first
  // and last of those two, which must still be drawn.
  pf.BlendHline(0, 1, 4, Color{9, 9, 9, 255}, 255);
  EXPECT_EQ(bytes[16], 9);
  EXPECT_EQ(bytes[23], 255);
}

}  // namespace
}  // namespace pelmor::raster
