#include "panel/panelskin/picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/fatal.h"
#include "support/golden.h"

namespace pelmor::panelskin {
namespace {

using core::Rect;

std::vector<uint8_t> pixel(const Image& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

TEST(Picture, DecodesPNGJPEGAndGIFIntoRGBAAtTheOrigin) {
  // A 3 x 2 PNG with one translucent pixel.
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                             9, 9, 9, 255, 200, 100, 50, 128, 1, 2, 3, 0};
  Image png = Picture(pelmor::testing::EncodePNG(3, 2, px));
  ASSERT_EQ(png.Bounds(), (Rect{0, 0, 3, 2}));
  EXPECT_EQ(pixel(png, 1, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(png, 1, 1), (std::vector<uint8_t>{200, 100, 50, 128}));
  EXPECT_EQ(pixel(png, 2, 1), (std::vector<uint8_t>{1, 2, 3, 0}));  // copied, not blended

  // An 8 x 8 grey JPEG: lossy, but a flat picture stays close to flat and opaque.
  std::vector<uint8_t> grey(8 * 8 * 4);
  for (size_t i = 0; i < grey.size(); i += 4) grey[i] = grey[i + 1] = grey[i + 2] = 120, grey[i + 3] = 255;
  Image jpeg = Picture(pelmor::testing::EncodeJPEG(8, 8, grey));
  ASSERT_EQ(jpeg.Bounds(), (Rect{0, 0, 8, 8}));
  EXPECT_NEAR(pixel(jpeg, 4, 4)[0], 120, 3);
  EXPECT_EQ(pixel(jpeg, 4, 4)[3], 255);

  // A 2 x 1 GIF: palette white, black; pixel 0 white, pixel 1 black.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0,
                                    ',', 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0, ';'};
  Image g = Picture(gif);
  ASSERT_EQ(g.Bounds(), (Rect{0, 0, 2, 1}));
  EXPECT_EQ(pixel(g, 0, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(g, 1, 0), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(Picture, UndecodableDataIsFatal) {
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  EXPECT_THROW(Picture(junk), core::FatalError);
  EXPECT_THROW(Picture({}), core::FatalError);
}

TEST(Scaled, CatmullRomKeepsFlatAreasAndOvershootsAtSharpEdges) {
  // Left half black, right half white, 4 x 1 scaled to 8 x 1.
  Image src(4, 1);
  for (int x = 0; x < 4; ++x) {
    const uint8_t v = x < 2 ? 0 : 255;
    uint8_t* p = src.At(x, 0);
    p[0] = p[1] = p[2] = v, p[3] = 255;
  }
  Image out = Scaled(src, 8, 1);
  ASSERT_EQ(out.Bounds(), (Rect{0, 0, 8, 1}));
  EXPECT_EQ(pixel(out, 0, 0), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(out, 7, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
  // Increasing across the edge, which lies between output pixels 3 and 4.
  EXPECT_LT(pixel(out, 3, 0)[0], 128);
  EXPECT_GT(pixel(out, 4, 0)[0], 128);
  EXPECT_EQ(Scaled(src, 0, -3).Bounds(), (Rect{0, 0, 1, 1}));
}

}  // namespace
}  // namespace pelmor::panelskin
