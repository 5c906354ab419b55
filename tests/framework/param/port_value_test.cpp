/*
 * Checks the conversion between a plug-in port's float and a parameter's plain value, in both
 * directions. Out-of-range values, infinities included, are clamped to the parameter's range, and
 * an inverted port mirrors the value within that range. The first test reads ports; the second
 * writes them and reads them back.
 */
#include "framework/param/port_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/param/builder.h"

namespace pelmor::param {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(PortValue, BecomesThePlainValueWithinRangeAndInvertedPortsTurnRound) {
  auto gain = New(0, "Gain").Range(0, 4).TryBuild().first;
  auto bypass = New(1, "Bypass").Bypass().TryBuild().first;
  // Inversion gives Min + Max - value after clamping: on the 0 to 4 gain, 1 becomes 3, and minus
  // infinity clamps to 0 and becomes 4. A toggle is decided before it is inverted: 0.3 is on, so
  // the inverted port yields 0.
  const struct {
    const Parameter* p;
    float port;
    bool inverted;
    double plain;  // NaN: no value
  } cases[] = {
      {gain.get(), 1.5f, false, 1.5}, {gain.get(), -1, false, 0},    {gain.get(), 9, false, 4},
      {gain.get(), kInf, false, 4},   {gain.get(), -kInf, false, 0}, {gain.get(), kNaN, false, NAN},
      {gain.get(), 1, true, 3},       {gain.get(), 0, true, 4},      {gain.get(), -kInf, true, 4},
      // A toggle is on above zero (lv2:toggled), whatever the value's size.
      {bypass.get(), 0.3f, false, 1}, {bypass.get(), 0, false, 0},   {bypass.get(), -2, false, 0},
      {bypass.get(), 0.3f, true, 0},  {bypass.get(), 0, true, 1},    {bypass.get(), kInf, true, 0},
      {bypass.get(), kNaN, true, NAN},
  };
  for (const auto& c : cases) {
    const double got = PlainOfPortValue(*c.p, c.inverted, c.port);
    // NaN never equals itself, so EXPECT_EQ could not check these rows.
    if (std::isnan(c.plain)) {
      EXPECT_TRUE(std::isnan(got)) << c.p->Name << " " << c.port;
    } else {
      EXPECT_EQ(got, c.plain) << c.p->Name << " " << c.port << " " << c.inverted;
    }
  }
}

TEST(PortValue, OfAPlainValueIsClampedAndComesBackTheSame) {
  auto distance = New(0, "Distance").Range(1, 500).TryBuild().first;
  auto bypass = New(8, "Bypass").Bypass().TryBuild().first;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const Parameter* p;
    bool inverted;
    double plain;
    double port;
  } rows[] = {
      {distance.get(), false, 77, 77},  {distance.get(), false, 0, 1},     {distance.get(), false, 900, 500},
      {distance.get(), false, -inf, 1}, {distance.get(), false, inf, 500}, {distance.get(), true, 1, 500},
      {bypass.get(), true, 1, 0},       {bypass.get(), true, 0, 1},        {bypass.get(), false, 1, 1},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(PortValueOf(*r.p, r.inverted, r.plain), r.port) << r.p->Name << " " << r.plain;
    // The round trip returns the clamped value, not always the original: 900 goes out as 500 and
    // comes back as 500. The port values here are whole numbers that a float holds exactly, so
    // exact equality works.
    EXPECT_EQ(PlainOfPortValue(*r.p, r.inverted, static_cast<float>(r.port)), std::clamp(r.plain, r.p->Min, r.p->Max))
        << r.p->Name << " " << r.plain;
  }
}

}  // namespace
}  // namespace pelmor::param
