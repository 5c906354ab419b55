/*
 * Checks that frequency texts with an optional Hz or kHz suffix become plain hertz, and that
 * rejected texts report ErrInvalidNumber.
 */
#include "framework/param/frequency.h"

#include <gtest/gtest.h>

#include "framework/param/errors.h"

namespace pelmor::param {
namespace {

TEST(FrequencyParser, ReadsHertzAndKilohertzTexts) {
  struct Case {
    const char* text;
    bool ok;
    double hz;
  };
  // Kilohertz are multiplied by 1000, and blanks around the text or before the unit are ignored.
  // Unit spelling matters: "kHz" and "khz" pass, "KHZ" and "KHz" do not. A number that overflows a
  // double or is NaN fails even with a proper unit.
  const Case cases[] = {
      {"2.5 kHz", true, 2500}, {"2.5khz", true, 2500}, {"  440Hz  ", true, 440}, {"440 hz", true, 440},
      {"1000", true, 1000},    {" 12 ", true, 12},     {"2.5KHZ", false, 0},    {"2.5 KHz", false, 0},
      {"abc kHz", false, 0},   {"kHz", false, 0},      {"Hz", false, 0},        {"", false, 0},
      {"1e999 kHz", false, 0}, {"nan Hz", false, 0},   {"5 Hzhz", false, 0},    {"3 hzHz", true, 3},
  };
  for (const Case& c : cases) {
    auto r = FrequencyParser(c.text);
    ASSERT_EQ(r.Ok(), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(*r, c.hz) << c.text;
    } else {
      EXPECT_TRUE(r.Err().Is(ErrInvalidNumber)) << c.text;
    }
  }
}

}  // namespace
}  // namespace pelmor::param
