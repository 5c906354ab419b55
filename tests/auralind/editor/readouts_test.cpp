/*
 * Checks the functions that turn a dial's position into text and typed text back into a value. The
 * readouts round first and then choose the unit. The parsers also take the current position,
 * because a bare number is read in the unit shown there. Distances come back in centimetres and
 * frequencies as a position on the 10000-step travel, each with a flag that is false for refused
 * text.
 */
#include "auralind/editor/readouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace auralind {
namespace {

// The normalised distance of `cm` centimetres on the 1 … 500 cm range.
double at(double cm) { return (cm - 1) / 499; }

TEST(Readouts, NumbersLoseTrailingZerosAndNegativeZero) {
  // Ties that a double holds exactly go to the even digit: -10.25 gives -10.2 and 7.5 gives 8.
  // Zeros are dropped only after the point, so 100 stays whole, and -0.04 rounds to zero without
  // its sign.
  const struct {
    int places;
    double n;
    std::string text;
  } cases[] = {
      {1, 1.50, "1.5"},  {1, 100.0, "100"}, {3, 1.0, "1"},       {3, 2.5, "2.5"},   {3, 1.2345, "1.234"},
      {1, -0.04, "0"},   {1, -0.0, "0"},    {1, -6.0, "-6"},     {1, -14.95, "-14.9"}, {3, 0.0005, "0.001"},
      {1, 99.95, "100"}, {1, 10.0, "10"},   {1, -10.25, "-10.2"}, {0, 7.5, "8"},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.places, c.n), c.text) << c.n << " with " << c.places;
}

TEST(Readouts, DistancesShowCentimetresBelowOneMetreAndMetresFromThere) {
  // The unit depends on the rounded tenth: 99.94 becomes 99.9 and stays in centimetres, while
  // 99.96 becomes 100.0 and shows as 1 m.
  const struct {
    double v;
    std::string text;
  } cases[] = {
      {99.0 / 499, "1 m"},   {at(99.9), "99.9 cm"}, {at(99.94), "99.9 cm"}, {at(99.96), "1 m"},
      {at(250), "2.5 m"},    {0, "1 cm"},           {1, "5 m"},             {at(123.44), "1.234 m"},
      {at(77), "77 cm"},     {at(65), "65 cm"},     {at(100.4), "1.004 m"}, {at(5.26), "5.3 cm"},
  };
  for (const auto& c : cases) EXPECT_EQ(distanceReadout(c.v), c.text) << c.v;
}

TEST(Readouts, TypedDistancesAreReadInTheUnitShown) {
  const double metre = 99.0 / 499, eighty = at(80);
  // The parser does not limit the result to the range: 7 typed at 5 m gives 700 cm.
  const struct {
    const char* text;
    double current;
    double cm;
  } cases[] = {
      {"1.5", metre, 150},     {"1.5", eighty, 1.5},     {"1.5m", metre, 150},  {"1.5m", eighty, 150},
      {"1,5", metre, 150},     {"150cm", metre, 150},    {"150 CM", eighty, 150}, {" 2.5 M ", eighty, 250},
      {"0.5", metre, 50},      {"7", at(500), 700},      {"42", 0, 42},          {"1,5 m", eighty, 150},
      // 99.97 cm shows as 1 m: a bare number is read in metres.
      {"1.5", at(99.97), 150}, {"1.5", at(99.94), 1.5},
  };
  for (const auto& c : cases) {
    const auto [cm, ok] = parseDistanceReadout(c.text, c.current);
    ASSERT_TRUE(ok) << c.text;
    EXPECT_DOUBLE_EQ(cm, c.cm) << c.text << " at " << c.current;
  }
  for (const char* text : {"", "m", "abc", "1.5 km", "nan", "inf"}) {
    EXPECT_FALSE(parseDistanceReadout(text, metre).second) << text;
  }
}

// The stage count the processor runs: the float just above 0.1 gives
// 2.50000024 steps in double and 3 stages (single precision would make it
// 2.5 and 2).
TEST(Readouts, StepCountsRoundHalvesToEven) {
  // The count is 1 + 15 * v, so 0.5 gives 8.5 and rounds to the even 8, while 1/30 gives 1.5 and
  // rounds to 2. The last two entries pin the change from 2 to 3 to within 1e-10.
  const struct {
    double v;
    std::string text;
  } cases[] = {
      {0.5, "8"}, {0, "1"}, {1, "16"}, {7.0 / 15, "8"}, {1.0 / 30, "2"}, {3.0 / 30, "2"}, {0.49, "8"}, {0.52, "9"},
      {std::nextafter(0.1f, 1.0f), "3"}, {0.1000000052, "2"}, {0.1000000053, "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(stepsReadout(c.v), c.text) << c.v;
}

TEST(Readouts, DecibelsRunFromMinusFifteenAtZero) {
  // The text is 15 * v - 15 and is not limited to the travel: 1.2 gives 3 dB and -1/3 gives -20
  // dB. At 0.9999 the -0.0015 dB must show without a minus sign.
  const struct {
    double v;
    std::string text;
  } cases[] = {
      {0.6, "-6 dB"}, {0, "-15 dB"}, {1, "0 dB"},    {1.0 / 3, "-10 dB"}, {0.8, "-3 dB"},
      {1.2, "3 dB"},  {-1.0 / 3, "-20 dB"}, {0.9999, "0 dB"}, {0.5, "-7.5 dB"},
  };
  for (const auto& c : cases) EXPECT_EQ(decibelReadout(c.v), c.text) << c.v;
}

TEST(Readouts, FrequenciesFollowTheLogarithmicTravel) {
  // The travel is 20 * 1000^v, so 0.5 gives about 632.5 Hz and 1/3 gives 200 Hz.
  const struct {
    double v;
    std::string text;
  } cases[] = {
      {0, "20 Hz"}, {1, "20 kHz"}, {0.5, "632 Hz"}, {std::log(70.0) / std::log(1000.0), "1.4 kHz"},
      {1.0 / 3, "200 Hz"}, {2.0 / 3, "2 kHz"},
      // Around 1 kHz nothing shows in exponent form: the 1000 Hz of a host
      // value comes back a hair below 1000 from the travel, and step 5663 of
      // the 10000 is 999.8 Hz.
      {std::log(50.0) / std::log(1000.0), "1 kHz"}, {0.5663, "1 kHz"}, {0.5662, "999 Hz"},
  };
  for (const auto& c : cases) EXPECT_EQ(frequencyReadout(c.v), c.text) << c.v;
}

TEST(Readouts, TypedFrequenciesAreReadInTheUnitShown) {
  const double kilohertz = std::log(70.0) / std::log(1000.0);  // 1.4 kHz
  const double hundreds = std::log(25.0) / std::log(1000.0);   // 500 Hz
  // Positions may leave the travel: 2 typed at 500 Hz means 2 Hz, which lies near -3333.
  const struct {
    const char* text;
    double current;
    double hz;
  } cases[] = {
      {"2", kilohertz, 2000},     {"2", hundreds, 2},          {"2k", hundreds, 2000},   {"2 K", hundreds, 2000},
      {"500hz", kilohertz, 500},  {"500 Hz", hundreds, 500},   {"1,5", kilohertz, 1500}, {"1,5 kHz", hundreds, 1500},
      {"440", hundreds, 440},     {"20 kHz", kilohertz, 20000}, {" 3.5 ", kilohertz, 3500},
      {"2", 0.5663, 2000},        {"2", std::log(50.0) / std::log(1000.0), 2000},
  };
  for (const auto& c : cases) {
    const auto [position, ok] = parseFrequencyReadout(c.text, c.current);
    ASSERT_TRUE(ok) << c.text;
    EXPECT_NEAR(position, 10000 * std::log(c.hz / 20) / std::log(1000.0), 1e-9) << c.text;
  }
  // Zero and negative frequencies are refused, having no place on a logarithmic scale.
  for (const char* text : {"", "0", "-5", "0 Hz", "abc", "k", "2 MHz", "nan"}) {
    EXPECT_FALSE(parseFrequencyReadout(text, kilohertz).second) << text;
  }
}

}  // namespace
}  // namespace auralind
