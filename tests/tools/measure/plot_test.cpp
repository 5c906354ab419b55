/*
 * Simulates a canceller at 48 kHz whose crossed paths carry the other input inverted, at half
 * level and one sample late, then plots the result to an RGBA buffer and checks the picture by
 * colour. Most probes ask whether an exact colour occurs anywhere in a rectangle, so they find a
 * curve or the title without fixing its shape. The corners, tested one pixel at a time, must show
 * the bare background.
 */
#include "tools/measure/plot.h"

#include <gtest/gtest.h>

namespace pelmor::measure {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The far edges x1 and y1 are excluded, so x to x + 1 tests one pixel.
bool Has(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * kPlotWidth + x) * 4];
      if (p[0] == c.r && p[1] == c.g && p[2] == c.b) return true;
    }
  }
  return false;
}

TEST(Plot, GraphiteWithAmberTitleCurvesAndLegend) {
  ImpulseResponses ir = Identity(48000);
  ir.h[0][1] = {0.0f, -0.5f};
  ir.h[1][0] = {0.0f, -0.5f};
  const Measurement m = Simulate(ir, Room{100, 100}, 0);
  Conditions s;
  s.effect = "Crosstalk Cancellation";
  s.settings = "program \"Default\"";
  s.rate = 48000;
  const std::vector<uint8_t> px = PlotPixels(m, s);
  ASSERT_EQ(px.size(), size_t{kPlotWidth} * kPlotHeight * 4);
  const Rgb graphite{0x23, 0x25, 0x29}, amber{0xFF, 0xB0, 0x00};
  for (auto [x, y] : {std::pair{0, 0}, {kPlotWidth - 1, 0}, {0, kPlotHeight - 1}, {kPlotWidth - 1, kPlotHeight - 1}}) {
    EXPECT_TRUE(Has(px, x, y, x + 1, y + 1, graphite)) << x << "," << y;
  }
  for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255) << "opaque";
  EXPECT_TRUE(Has(px, 40, 20, 400, 60, amber)) << "the title";
  EXPECT_TRUE(Has(px, 104, 128, 892, 616, amber)) << "the effect's curve";
  EXPECT_TRUE(Has(px, 104, 128, 892, 616, {0xFF, 0x5C, 0x7A})) << "the 10 cm curve";
  EXPECT_TRUE(Has(px, 920, 128, 1172, 330, {0x5C, 0xC8, 0xFF})) << "the legend's 2 cm line";
  const Rgb violet{0xC7, 0x92, 0xEA};
  EXPECT_TRUE(Has(px, 104, 584, 892, 740, violet)) << "the near ear's colouring under the chart";
  EXPECT_FALSE(Has(px, 104, 128, 892, 540, violet)) << "and not on it";
}

}  // namespace
}  // namespace pelmor::measure
