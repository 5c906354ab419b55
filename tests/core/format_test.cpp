/*
 * Pins the exact text that Format produces for floats, integers, strings, booleans and errors. The
 * tables run one value through several verbs, so a change in rounding or in the switch to exponent
 * form shows up as a differing string.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelmor::core {
namespace {

TEST(Format, FloatsPrintShortestRoundTripWithExponentRules) {
  struct Case {
    double v;
    const char* v_text;     // %v and %g
    const char* g3_text;    // %.3g
  };
  // Without a precision, exponent form starts at 1e6 whatever the digit count: 123456 stays plain
  // and 1e6 does not. With %.3g it starts once the decimal exponent reaches 3. That exponent is
  // taken after rounding: 999.5 becomes 1000 at three digits, hence 1e+03.
  const Case cases[] = {
      {0, "0", "0"},
      {1, "1", "1"},
      {-0.5, "-0.5", "-0.5"},
      {0.1, "0.1", "0.1"},
      {1.0 / 3, "0.3333333333333333", "0.333"},
      {100000, "100000", "1e+05"},
      {123456, "123456", "1.23e+05"},
      {1e6, "1e+06", "1e+06"},
      {1234567, "1.234567e+06", "1.23e+06"},
      {0.0001, "0.0001", "0.0001"},
      {0.00001, "1e-05", "1e-05"},
      {1e-9, "1e-09", "1e-09"},
      {1e100, "1e+100", "1e+100"},
      {999.5, "999.5", "1e+03"},
      {12.5, "12.5", "12.5"},
      {1400, "1400", "1.4e+03"},
      {-std::numeric_limits<double>::infinity(), "-Inf", "-Inf"},
      {std::numeric_limits<double>::infinity(), "+Inf", "+Inf"},
      {std::nan(""), "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v_text);
    EXPECT_EQ(Format("%v", c.v), c.v_text);
    EXPECT_EQ(Format("%g", c.v), c.v_text);
    EXPECT_EQ(Format("%.3g", c.v), c.g3_text);
  }
  EXPECT_EQ(Format("%v", 0.1f), "0.10000000149011612");  // floats widen to double
  // Rounding to one digit carries into a new leading digit, 0.96 to 1, and no trailing zero is
  // left behind.
  EXPECT_EQ(Format("%.1g", 0.96), "1");
  EXPECT_EQ(Format("%.4g", 12.3456), "12.35");
}

TEST(Format, FixedDecimalsRoundCorrectly) {
  struct Case {
    double v;
    const char* f2;
    const char* f0;
  };
  // Values exactly halfway go to the even digit: 2.5 gives 2, 3.5 gives 4, and -0.125 gives -0.12.
  // A negative value that rounds to zero keeps its sign.
  const Case cases[] = {
      {0, "0.00", "0"},       {1.005, "1.00", "1"},  // 1.005 is below 1.005 in binary
      {2.5, "2.50", "2"},     {3.5, "3.50", "4"},    {-0.125, "-0.12", "-0"},
      {1234.5678, "1234.57", "1235"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format("%.2f", c.v), c.f2) << c.v;
    EXPECT_EQ(Format("%.0f", c.v), c.f0) << c.v;
  }
}

TEST(Format, IntegersStringsQuotesAndErrors) {
  static constexpr ErrorKind kBoom{"boom"};
  const Error boom = kBoom;
  const Error none;
  struct Case {
    std::string got;
    const char* want;
  };
  // Quoting leaves valid UTF-8 as it is and escapes control bytes and invalid bytes. An empty
  // error prints as <nil>, and a verb without an argument leaves a marker in the text instead of
  // failing.
  const Case cases[] = {
      {Format("%d items", 42), "42 items"},
      {Format("%d", -7), "-7"},
      {Format("%v", uint32_t{4000000000u}), "4000000000"},
      {Format("0x%08X", uint32_t{1}), "0x00000001"},
      {Format("0x%08X", static_cast<uint32_t>(-1)), "0xFFFFFFFF"},
      {Format("%x", 255), "ff"},
      {Format("%s=%v", "a", true), "a=true"},
      {Format("%q", "say \"hi\"\n"), "\"say \\\"hi\\\"\\n\""},
      {Format("%q", std::string("caf\xc3\xa9\x01")), "\"caf\xc3\xa9\\x01\""},
      {Format("%q", std::string("\xff")), "\"\\xff\""},
      {Format("%v / %s", boom, none), "boom / <nil>"},
      {Format("100%%"), "100%"},
      {Format("%d and %d", 1), "1 and %!d(MISSING)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace pelmor::core
