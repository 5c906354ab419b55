/*
 * Checks Brush by painting small RGBA images and reading single pixels back. Logical rectangles
 * are multiplied by Scale and rounded to device pixels; Shade then blends a colour in by a
 * strength computed for each pixel, while Part and Sprite copy or composite cached images. The
 * brush carries state between calls: the last key and the rectangle of each part, and one resized
 * copy per picture. Reset drops that state, so the order of calls within a test matters.
 */
#include "panel/panelskin/brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "panel/fontstore/fonts.h"
#include "panel/panelskin/picture.h"

namespace pelmor::panelskin {
namespace {

using core::Rect;
using raster::Color;

// Coordinates are absolute, not offsets from the image's corner: an image with bounds starting at
// (10, 10) is read at (11, 11).
std::vector<uint8_t> pixel(const Image& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// px must hold exactly four bytes, because it is copied whole at each pixel; a longer one would
// run into the next pixel and past the buffer at the last.
Image filled(int w, int h, std::vector<uint8_t> px) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::copy(px.begin(), px.end(), img.At(x, y));
  return img;
}

// Strength becomes a weight c from 0 to 256, and each of R, G and B becomes (old x (256 - c) + new
// x c + 128) >> 8. The colour's own alpha plays no part, as the first case shows with alpha 0.
TEST(Blend, MixesRGBByStrengthAndKeepsAlpha) {
  struct Case {
    std::vector<uint8_t> px;
    Color colour;
    double strength;
    std::vector<uint8_t> want;
  };
  // NaN compares false with everything, so a guard written as strength <= 0 would let it through;
  // the pixel must stay as it was.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{10, 20, 30, 77}, {200, 100, 50, 0}, 1, {200, 100, 50, 77}},        // replaces R, G, B; alpha kept
      {{0, 0, 0, 255}, {255, 255, 255, 255}, 0.5, {128, 128, 128, 255}},  // c = 128
      {{10, 20, 30, 40}, {200, 100, 50, 9}, 7.5, {200, 100, 50, 40}},     // above 1 acts as 1
      {{10, 20, 30, 40}, {200, 100, 50, 255}, 0, {10, 20, 30, 40}},
      {{10, 20, 30, 40}, {200, 100, 50, 255}, -3, {10, 20, 30, 40}},
      {{10, 20, 30, 40}, {200, 100, 50, 255}, nan, {10, 20, 30, 40}},
      // c = floor(0.25 x 256 + 0.5) = 64: (100 x 192 + 0 x 64 + 128) >> 8 = 75
      {{100, 100, 100, 255}, {0, 255, 0, 255}, 0.25, {75, 139, 75, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> px = c.px;
    Blend(px.data(), c.colour, c.strength);
    EXPECT_EQ(px, c.want) << c.strength;
  }
}

// The arguments are a point relative to the centre, the half sizes 10 and 5, and the radius 2.
// Negative results lie inside. For the corner (10, 5) the arc's centre is (8, 3), so the distance
// is sqrt(8) - 2, about 0.83 outside.
TEST(RoundedBox, IsTheSignedDistanceToTheRoundedRectangle) {
  EXPECT_DOUBLE_EQ(RoundedBox(0, 0, 10, 5, 2), -5);  // centre: 5 inside the shorter side
  EXPECT_DOUBLE_EQ(RoundedBox(10, 0, 10, 5, 2), 0);  // on the edge
  EXPECT_NEAR(RoundedBox(10, 5, 10, 5, 2), std::sqrt(8.0) - 2, 1e-12);  // corner cut by the rounding
  EXPECT_DOUBLE_EQ(RoundedBox(-13, 0, 10, 5, 2), 3);
  EXPECT_DOUBLE_EQ(RoundedBox(0, -4, 10, 5, 2), -1);
}

TEST(Shade, EvaluatesAtPixelCentresInsideTheImageOnly) {
  Brush b;
  b.Scale = 2;
  Image img = filled(10, 6, {0, 0, 0, 255});
  std::vector<std::pair<double, double>> seen;
  // Logical (3, 1) .. (7, 5) is device (6, 2) .. (14, 10): partly outside a 10 x 6 image.
  b.Shade(
      img, Color{255, 0, 0, 255},
      [&](double x, double y) {
        seen.emplace_back(x, y);
        return 1.0;
      },
      3, 1, 4, 4);
  // Device column 6 has its centre at 6.5, which is logical 6.5 / 2 = 3.25, and row 2 gives 2.5 /
  // 2 = 1.25. The last pixel, (9, 5), gives 4.75 and 2.75. Pixels beyond the image are not
  // evaluated at all.
  ASSERT_EQ(seen.size(), 4u * 4u);  // device columns 6..9, rows 2..5
  EXPECT_EQ(seen.front(), std::make_pair(3.25, 1.25));
  EXPECT_EQ(seen.back(), std::make_pair(4.75, 2.75));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 6 && y >= 2;
      EXPECT_EQ(pixel(img, x, y), (std::vector<uint8_t>{uint8_t(inside ? 255 : 0), 0, 0, 255})) << x << "," << y;
    }
  }
}

TEST(Shade, RoundsOutwardsSwapsCornersAndSkipsStrengthsNotAboveZero) {
  Brush b;
  b.Scale = 1;
  Image img = filled(8, 8, {0, 0, 0, 255});
  int calls = 0;
  // (1.5, 1.5, 3, 3) covers device (1, 1) .. (5, 5).
  b.Shade(
      img, Color{0, 0, 255, 255},
      [&](double x, double) {
        ++calls;
        return x < 3 ? 0.0 : x < 4 ? -1.0 : 0.5;
      },
      1.5, 1.5, 3, 3);
  // Four columns by four rows, 1 to 4, are evaluated. Columns 1 and 2 get strength 0 and column 3
  // gets -1, so they stay black; column 4, centred on 4.5, gets 0.5 and turns half blue.
  EXPECT_EQ(calls, 16);
  EXPECT_EQ(pixel(img, 1, 1), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(img, 3, 1), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(img, 4, 1), (std::vector<uint8_t>{0, 0, 128, 255}));
  EXPECT_EQ(pixel(img, 5, 1), (std::vector<uint8_t>{0, 0, 0, 255}));
  // A negative size: corners floor(4.5) and ceil(1.5), swapped to (2, 2) .. (4, 4).
  EXPECT_EQ(b.Device(4.5, 4.5, -3, -3), (Rect{2, 2, 4, 4}));
}

TEST(Shade, OnAnImageAwayFromTheOriginUsesItsBounds) {
  Brush b;
  Image img(Rect{10, 10, 14, 14});
  int calls = 0;
  b.Shade(
      img, Color{9, 9, 9, 255},
      [&](double, double) {
        ++calls;
        return 1.0;
      },
      0, 0, 12, 12);
  // Device (0, 0) to (12, 12) meets the bounds (10, 10) to (14, 14) in a 2 x 2 square. Scale is
  // left at its default here, and the count holds for a scale of 1.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(pixel(img, 11, 11), (std::vector<uint8_t>{9, 9, 9, 0}));
  EXPECT_EQ(pixel(img, 12, 12), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// A composite key: the defaulted comparison goes by the text's content, so a string built anew on
// each frame still counts as equal.
struct Shown {
  int value;
  std::string text;
  friend bool operator==(const Shown&, const Shown&) = default;
};

TEST(Part, EqualKeysAreCopiedFromTheCacheWithoutPainting) {
  Brush b;
  b.Scale = 2;
  Image plate = filled(20, 20, {1, 2, 3, 255});
  Image face = filled(20, 20, {0, 0, 0, 255});
  int paints = 0;
  // The painter writes its running count into the red channel, so a pixel of the face tells which
  // paint it came from. It writes through a const Image, whose pixels stay writable, and stays
  // within the bounds because the part covers only its own rectangle.
  auto paint = [&](const Image& part) {
    ++paints;
    EXPECT_EQ(part.Bounds(), (Rect{2, 4, 9, 12}));
    EXPECT_EQ(pixel(part, 2, 4), (std::vector<uint8_t>{1, 2, 3, 255}));  // the plate's pixels first
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (x >= part.Bounds().X0 && x < part.Bounds().X1 && y >= part.Bounds().Y0 && y < part.Bounds().Y1)
          part.At(x, y)[0] = uint8_t(paints);
  };
  // Logical (1.2, 2, 3.1, 3.9) is device (2, 4) .. (9, 12).
  const std::vector<std::pair<Shown, int>> steps = {
      {{1, "1 m"}, 1}, {{1, std::string("1 ") + "m"}, 1}, {{2, "1 m"}, 2}, {{2, "1 m"}, 2}, {{1, "1 m"}, 3},
  };
  // Only the latest key of a part is remembered: going back to the first key in the last step
  // paints a third time.
  for (const auto& [key, wantPaints] : steps) {
    b.Part(face, plate, 7, key, paint, 1.2, 2, 3.1, 3.9);
    EXPECT_EQ(paints, wantPaints) << key.value;
    EXPECT_EQ(pixel(face, 2, 4), (std::vector<uint8_t>{uint8_t(wantPaints), 2, 3, 255}));
    EXPECT_EQ(pixel(face, 8, 11), (std::vector<uint8_t>{uint8_t(wantPaints), 2, 3, 255}));
    EXPECT_EQ(pixel(face, 9, 11), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(face, 1, 4), (std::vector<uint8_t>{0, 0, 0, 255}));
  }
}

TEST(Part, KeysOfOtherTypesDifferAndTextsCompareByContent) {
  Brush b;
  Image plate(4, 4), face(4, 4);
  int paints = 0;
  auto paint = [&](const Image&) { ++paints; };
  const char* text = "12 dB";
  b.Part(face, plate, 1, std::string("12 dB"), paint, 0, 0, 2, 2);
  b.Part(face, plate, 1, text, paint, 0, 0, 2, 2);           // a text of the same content
  b.Part(face, plate, 1, std::string_view(text), paint, 0, 0, 2, 2);
  EXPECT_EQ(paints, 1);
  b.Part(face, plate, 1, 12, paint, 0, 0, 2, 2);
  b.Part(face, plate, 1, 12.0, paint, 0, 0, 2, 2);  // same number, other type
  b.Part(face, plate, 1, 12.0, paint, 0, 0, 2, 2);
  // The three texts share one paint, the int 12 causes the second and the double 12.0 the third;
  // repeating 12.0 adds none.
  EXPECT_EQ(paints, 3);
  b.Part(face, plate, 2, 12.0, paint, 0, 0, 2, 2);  // another part has its own key
  EXPECT_EQ(paints, 4);
}

TEST(Part, KeepsTheRectangleOfItsFirstUseUntilReset) {
  Brush b;
  Image plate = filled(10, 10, {5, 5, 5, 255});
  Image face(10, 10);
  Rect bounds;
  auto paint = [&](const Image& part) { bounds = part.Bounds(); };
  b.Part(face, plate, 3, 1, paint, 8, 8, 5, 5);  // clipped to the plate
  EXPECT_EQ(bounds, (Rect{8, 8, 10, 10}));
  b.Part(face, plate, 3, 2, paint, 0, 0, 2, 2);
  EXPECT_EQ(bounds, (Rect{8, 8, 10, 10}));
  // Reset forgets the key as well as the rectangle: the next call repeats key 2 and still paints,
  // now in its own place.
  b.Reset(1, Font());
  b.Part(face, plate, 3, 2, paint, 0, 0, 2, 2);
  EXPECT_EQ(bounds, (Rect{0, 0, 2, 2}));
}

TEST(Sprite, ScalesOnceAndCompositesWithThePicturesAlpha) {
  Brush b;
  b.Scale = 1.5;
  Image picture = filled(4, 4, {255, 0, 0, 128});
  Image face = filled(12, 12, {0, 0, 255, 255});
  // Logical (1, 1, 3, 3) at scale 1.5: a 5 x 5 picture (4.5 rounded away from zero) at (2, 2).
  b.Sprite(face, picture, 1, 1, 3, 3);
  // Asking for 1 x 1 still returns the 5 x 5 copy that Sprite made, which shows that Sprite and
  // Resized share one cache.
  EXPECT_EQ(b.Resized(picture, 1, 1).Bounds(), (Rect{0, 0, 5, 5}));  // cached by picture
  const std::vector<uint8_t> blue{0, 0, 255, 255}, halfRed{128, 0, 127, 255};
  EXPECT_EQ(pixel(face, 1, 2), blue);
  EXPECT_EQ(pixel(face, 2, 2), halfRed);
  EXPECT_EQ(pixel(face, 6, 6), halfRed);
  EXPECT_EQ(pixel(face, 7, 7), blue);
  // Partly outside the image: only the inside is drawn, at (9, -2) .. (14, 3).
  b.Sprite(face, picture, 6, -1, 3, 3);
  // The corner (6, -1) becomes (9, -1.5), and -1.5 rounds away from zero to -2. Rows -2 to 2 are
  // covered, so row 3 stays blue.
  EXPECT_EQ(pixel(face, 11, 0), halfRed);
  EXPECT_EQ(pixel(face, 8, 0), blue);
  EXPECT_EQ(pixel(face, 11, 3), blue);
}

TEST(Resized, IsCachedByPictureIdentityWhateverSizeIsAsked) {
  Brush b;
  Image a = filled(3, 3, {10, 200, 30, 255});
  Image sameContent = filled(3, 3, {10, 200, 30, 255});
  const Image& first = b.Resized(a, 7, 5);
  EXPECT_EQ(first.Bounds(), (Rect{0, 0, 7, 5}));
  EXPECT_EQ(pixel(first, 3, 2), (std::vector<uint8_t>{10, 200, 30, 255}));  // a uniform picture stays uniform
  EXPECT_EQ(b.Resized(Image(a), 2, 2).Pixels(), first.Pixels());           // a copy of the handle is the same picture
  // Equal bytes in a separate buffer are another picture, so this one gets its own entry in the
  // size asked for.
  EXPECT_EQ(b.Resized(sameContent, 2, 2).Bounds(), (Rect{0, 0, 2, 2}));
  b.Reset(2, Font());
  EXPECT_EQ(b.Resized(a, 2, 2).Bounds(), (Rect{0, 0, 2, 2}));
}

TEST(BrushText, CentresTheTextOnXAndItsCapitalsOnY) {
  for (double scale : {1.0, 2.0}) {
    Brush b;
    b.Reset(scale, ParseFont(fontstore::LiberationSansBold(), 0.69));
    Image face = filled(int(200 * scale), int(60 * scale), {0, 0, 0, 255});
    b.Text(face, Color{255, 255, 255, 255}, "HEH", 100, 30, 20);
    // The extremes start beyond any real pixel, so the first bright one sets all four. x1 and y1
    // are exclusive, hence the + 1. H and E have flat tops and feet, so the ink's height is the
    // capital height.
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    for (int y = 0; y < face.Height(); ++y) {
      for (int x = 0; x < face.Width(); ++x) {
        if (face.At(x, y)[0] > 127) {
          x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
      }
    }
    // Ink is centred on (100, 30) within the side bearings and a pixel of rounding.
    EXPECT_NEAR((x0 + x1) / 2.0 / scale, 100, 1.5) << scale;
    EXPECT_NEAR((y0 + y1) / 2.0 / scale, 30, 1) << scale;
    EXPECT_NEAR((y1 - y0) / scale, 0.69 * 20, 1) << scale;  // the capital height
  }
}

}  // namespace
}  // namespace pelmor::panelskin
