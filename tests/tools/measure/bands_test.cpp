/*
 * Checks the table of third-octave bands, whose argument is the highest frequency a band may
 * reach, and the grid of weighted points laid over one band.
 */
#include "tools/measure/bands.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor::measure {
namespace {

TEST(Bands, TwentyThreeThirdOctavesFrom100HzTo16kHz) {
  const std::vector<Band> b = ThirdOctaveBands(24000);
  ASSERT_EQ(b.size(), 23u);
  EXPECT_EQ(b.front().label, "100");
  EXPECT_EQ(b[11].label, "1.25k");
  EXPECT_EQ(b.back().label, "16k");
  EXPECT_DOUBLE_EQ(b[10].centre, 1000);
  // The centre is 1000 * 10^0.1 = 1258.9, not the rounded 1250 of the label.
  EXPECT_NEAR(b[11].centre, 1258.9, 0.1);
  for (size_t i = 0; i + 1 < b.size(); ++i) EXPECT_NEAR(b[i].upper, b[i + 1].lower, 1e-9) << b[i].label;
  // A step of 10^0.1 = 1.2589 still passes against 2^(1/3) = 1.2599 with this tolerance.
  for (const Band& band : b) EXPECT_NEAR(band.upper / band.lower, std::pow(2.0, 1.0 / 3.0), 0.001) << band.label;
}

TEST(Bands, OnlyBandsBelowHalfTheRateAreKept) {
  EXPECT_EQ(ThirdOctaveBands(22050).size(), 23u);
  EXPECT_EQ(ThirdOctaveBands(16000).size(), 22u);  // the 16 kHz band reaches 17.8 kHz
  EXPECT_EQ(ThirdOctaveBands(4000).back().label, "3.15k");
  EXPECT_TRUE(ThirdOctaveBands(100).empty());
}

TEST(Bands, GridPointsCoverTheBandOnce) {
  const Band b = ThirdOctaveBands(24000)[5];
  const std::vector<BandPoint> g = BandGrid(b, 32);
  ASSERT_EQ(g.size(), 32u);
  double sum = 0;
  for (const BandPoint& p : g) {
    EXPECT_GT(p.hz, b.lower);
    EXPECT_LT(p.hz, b.upper);
    sum += p.weight;
  }
  // The weights are widths in Hz, so they add up to the width of the band.
  EXPECT_NEAR(sum, b.upper - b.lower, 1e-9);
}

}  // namespace
}  // namespace pelmor::measure
