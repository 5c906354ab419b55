/*
 * Pins, with tables of samples, how distances held in centimetres are written and read and how
 * frequencies in hertz are written, including the rounding and the choice of unit.
 */
#include "auralind/controls/texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace auralind {
namespace {

TEST(Texts, DistancesShowMetresFromOneMetreAndCentimetresBelow) {
  const struct {
    double cm;
    std::string text;
  } cases[] = {
      {100, "1 m"},          {155.5, "1.56 m"},       {154.5, "1.54 m"}, {155.4, "1.55 m"},
      {77, "77 cm"},         {99.5, "99.5 cm"},       {1, "1 cm"},       {500, "5 m"},
      {99.99, "99.99 cm"},   {99.996, "100 cm"},      {150, "1.5 m"},    {123.456, "1.23 m"},
      {1.23456, "1.235 cm"}, {499.5, "5 m"},          {100.5, "1 m"},    {101.5, "1.02 m"},
  };
  // The unit follows the value before rounding, so 99.996 shows as 100 cm, not 1 m. Halves in the
  // metre texts go to the even centimetre: 154.5 gives 1.54 m, 155.5 gives 1.56 m.
  for (const auto& c : cases) EXPECT_EQ(formatDistance(c.cm), c.text) << c.cm;
}

TEST(Texts, DistanceTextsReadAsCentimetres) {
  const struct {
    std::string text;
    double cm;
  } cases[] = {
      {"1.5 m", 150}, {"150cm", 150}, {"2", 2},         {" 77 CM ", 77},  {"1.5M", 150},
      {"2 m ", 200},  {"\t65\n", 65}, {"0.77m", 77},    {"1e2 cm", 100},  {"-3", -3},
  };
  for (const auto& c : cases) {
    const auto got = parseDistance(c.text);
    ASSERT_TRUE(got.Ok()) << c.text << ": " << got.Err().String();
    // No range limit applies at this level: -3 stays -3.
    EXPECT_DOUBLE_EQ(*got, c.cm) << c.text;
  }
}

TEST(Texts, DistanceTextsThatAreNoNumbersFail) {
  // nan and inf are refused although common number parsers accept them.
  for (const char* text : {"", "m", "cm", "abc", "1.5 km", "1,5 m", "nan", "inf m", "1.5 m m", "cm 5"}) {
    EXPECT_FALSE(parseDistance(text).Ok()) << text;
  }
}

TEST(Texts, FrequenciesShowKilohertzFromOneThousandHertz) {
  const struct {
    double hz;
    std::string text;
  } cases[] = {
      {1400, "1.4 kHz"}, {20000, "20 kHz"}, {440, "440 Hz"},       {std::nextafter(1000.0, 0), "1e+03 Hz"},
      {999.4, "999 Hz"}, {20, "20 Hz"},     {1000, "1 kHz"},       {12345, "12.3 kHz"},
      {99.95, "100 Hz"}, {19990, "20 kHz"}, {1234.5, "1.23 kHz"},  {20.5, "20.5 Hz"},
  };
  // The value just below 1000 keeps the Hz unit and then rounds to three significant digits, which
  // brings up the exponent form 1e+03.
  for (const auto& c : cases) EXPECT_EQ(formatFrequency(c.hz), c.text) << c.hz;
}

}  // namespace
}  // namespace auralind
