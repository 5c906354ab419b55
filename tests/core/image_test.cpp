/*
 * Pins down how an image view maps rows and pixels onto a byte buffer it is given. A positive
 * stride stores the top row first, a negative one stores it last, and pixels take four bytes.
 * Views whose buffer is too short fail validation, yet their rows can still be asked for and come
 * back cut or empty.
 */
#include "core/image.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmor::core {
namespace {

TEST(ImageView, IsValidWhenEveryRowsPixelsLieInItsBytes) {
  std::vector<uint8_t> bytes(3 * 20);
  struct Case {
    const char* what;
    size_t size;
    int width, height, stride;
    bool valid;
  };
  // The last row needs its pixels but not its padding: at width 4, height 3 and stride 20 that is
  // 2 * 20 + 4 * 4 = 56 bytes, so 56 passes and 55 fails.
  const Case cases[] = {
      {"packed", 48, 4, 3, 16, true},
      {"padded rows", 60, 4, 3, 20, true},
      {"the last row's padding missing", 56, 4, 3, 20, true},
      {"one pixel byte missing", 55, 4, 3, 20, false},
      {"bottom-up", 60, 4, 3, -20, true},
      {"bottom-up, one byte missing", 55, 4, 3, -20, false},
      {"rows shorter than their pixels", 60, 4, 3, 12, false},
      {"bottom-up rows shorter than their pixels", 60, 4, 3, -12, false},
      {"no width", 60, 0, 3, 20, false},
      {"no height", 60, 4, 0, 20, false},
  };
  for (const Case& c : cases) {
    const ImageView v{std::span(bytes).first(c.size), c.width, c.height, c.stride};
    EXPECT_EQ(v.Valid(), c.valid) << c.what;
  }
}

TEST(ImageView, AddressesRowsTopDownOrBottomUp) {
  std::vector<uint8_t> bytes(3 * 20);
  for (int stride : {20, -20}) {
    const ImageView v{bytes, 4, 3, stride};
    for (int y = 0; y < 3; ++y) {
      // With stride -20, row 0 starts at byte 40 and row 2 at byte 0.
      const size_t start = stride > 0 ? size_t(y) * 20 : size_t(2 - y) * 20;
      EXPECT_EQ(v.Row(y).data(), bytes.data() + start) << stride << " row " << y;
      EXPECT_EQ(v.Row(y).size(), 20u);
      EXPECT_EQ(v.At(3, y), bytes.data() + start + 12) << stride << " row " << y;
    }
    EXPECT_TRUE(v.Row(-1).empty());
    EXPECT_TRUE(v.Row(3).empty());
  }
}

TEST(ImageView, CutsRowsToItsBytes) {
  std::vector<uint8_t> bytes(20 + 12);
  const ImageView v{bytes, 3, 3, 20};
  EXPECT_EQ(v.Row(1).size(), 12u);  // the buffer ends inside row 1
  EXPECT_TRUE(v.Row(2).empty());    // row 2 starts past it
  const ImageView packed = ImageView::Packed(bytes, 2, 4);
  EXPECT_EQ(packed.Stride, 8);
  EXPECT_EQ(packed.Bounds(), (Rect{0, 0, 2, 4}));
  EXPECT_TRUE(packed.Valid());
}

}  // namespace
}  // namespace pelmor::core
