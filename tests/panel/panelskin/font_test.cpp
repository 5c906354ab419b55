/*
 * Checks text measuring and drawing against a second, independent FreeType reading and against
 * properties of the drawn pixels. Widths are compared exactly in 64ths of a pixel, the unit that
 * pen positions use too. The drawing tests share one helper that paints the same two letters on an
 * opaque background, so two results differ only by pen position, colour or image width.
 */
#include "panel/panelskin/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fatal.h"
#include "panel/fontstore/fonts.h"

namespace pelmor::panelskin {
namespace {

using raster::Color;

// The sum of FreeType's own kerning and advances for an ASCII text, read
// with a library and face of the test's own.
int64_t freetypeWidth(std::span<const uint8_t> file, double pixels, const std::string& text) {
  FT_Library lib = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  EXPECT_EQ(FT_New_Memory_Face(lib, file.data(), FT_Long(file.size()), 0, &face), 0);
  // The size is in 64ths of a point, and at 72 dpi one point is one pixel. Adding 0.5 rounds to
  // the nearest unit, so 12 pixels become 768.
  EXPECT_EQ(FT_Set_Char_Size(face, 0, FT_F26Dot6(pixels * 64 + 0.5), 72, 72), 0);
  int64_t w = 0;
  FT_UInt prev = 0;
  for (char c : text) {
    const FT_UInt g = FT_Get_Char_Index(face, FT_ULong(c));
    FT_Vector k{0, 0};
    // No kerning is looked up before the first glyph, so k stays zero there. Unfitted kerning is
    // not rounded to whole pixels, which matches the unhinted advances loaded below.
    if (prev != 0) FT_Get_Kerning(face, prev, g, FT_KERNING_UNFITTED, &k);
    EXPECT_EQ(FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING), 0);
    w += k.x + face->glyph->advance.x;
    prev = g;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return w;
}

TEST(Face, MeasuresWithFreeTypesAdvancesAndKerning) {
  struct Case {
    std::span<const uint8_t> file;
    double pixels;
    std::string text;
  };
  const Case cases[] = {
      {fontstore::LiberationSansRegular(), 12, "Listener Distance"},
      {fontstore::LiberationSansRegular(), 24, "AVATAR To Wave"},  // kerned pairs
      {fontstore::LiberationSansBold(), 12, "-6.5 dB"},
      {fontstore::LiberationSansBold(), 25, "1.52 kHz"},
      {fontstore::LiberationSansBold(), 15, ""},
  };
  for (const Case& c : cases) {
    Face face(ParseFont(c.file, 0.69), c.pixels);
    EXPECT_EQ(face.Measure(c.text), freetypeWidth(c.file, c.pixels, c.text)) << c.text;
  }
  Face face(ParseFont(fontstore::LiberationSansRegular(), 0.69), 24);
  EXPECT_LT(face.Measure("AV"), face.Measure("A") + face.Measure("V"));  // the pair is kerned
}

TEST(ParseFont, DataThatIsNoFontIsFatal) {
  const std::vector<uint8_t> junk(100, 7);
  EXPECT_THROW(ParseFont(junk, 0.7), core::FatalError);
}

// Draws at baseline 22 with the pen x in 64ths of a pixel, so 5 * 64 + 32 means 5.5 pixels. Alpha
// starts at 255 everywhere, and the tests read only the red byte of each pixel as ink.
std::vector<uint8_t> drawn(int64_t x64, Color colour, int width = 40) {
  Image img(width, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < width; ++x) img.At(x, y)[3] = 255;
  Face face(ParseFont(fontstore::LiberationSansBold(), 0.69), 20);
  face.Draw(img, colour, x64, 22, "Il");
  return std::vector<uint8_t>(img.Pixels(), img.Pixels() + size_t(width) * 30 * 4);
}

TEST(Face, DrawsAtSubPixelPenPositions) {
  const Color white{255, 255, 255, 255};
  const std::vector<uint8_t> at0 = drawn(5 * 64, white), atHalf = drawn(5 * 64 + 32, white),
                             at1 = drawn(6 * 64, white);
  EXPECT_NE(at0, atHalf);  // a half pixel moves the coverage, not the whole glyph
  // A whole pixel moves every pixel by one column.
  for (int y = 0; y < 30; ++y) {
    // Stops at x = 38, because column x is compared with column x + 1 of the shifted drawing.
    for (int x = 0; x + 1 < 40; ++x) {
      ASSERT_EQ(at0[size_t(y * 40 + x) * 4], at1[size_t(y * 40 + x + 1) * 4]) << x << "," << y;
    }
  }
  int ink = 0;
  for (size_t i = 0; i < at0.size(); i += 4) ink += at0[i] > 0;
  EXPECT_GT(ink, 40);
}

TEST(Face, HonoursTheColoursAlphaAndClipsToTheImage) {
  const std::vector<uint8_t> none = drawn(5 * 64, Color{255, 255, 255, 0});
  for (size_t i = 0; i < none.size(); i += 4) ASSERT_EQ(none[i], 0);
  const std::vector<uint8_t> half = drawn(5 * 64, Color{255, 255, 255, 128});
  const std::vector<uint8_t> full = drawn(5 * 64, Color{255, 255, 255, 255});
  int solid = 0;
  for (size_t i = 0; i < full.size(); i += 4) {
    // Only fully covered pixels are compared, since there 128 of 255 alpha over black gives about
    // 128. Edge pixels mix in their coverage and would need another expected value.
    if (full[i] == 255) {
      ++solid;
      EXPECT_NEAR(half[i], 128, 1);
    }
  }
  EXPECT_GT(solid, 10);
  // Starting left of the image and running off its right edge.
  const std::vector<uint8_t> clipped = drawn(-8 * 64, Color{255, 255, 255, 255}, 6);
  // With the pen at -8 and a width of 6, the image shows only a slice from inside the text, so
  // both sides are cut.
  int ink = 0;
  for (size_t i = 0; i < clipped.size(); i += 4) ink += clipped[i] > 0;
  EXPECT_GT(ink, 0);
}

}  // namespace
}  // namespace pelmor::panelskin
