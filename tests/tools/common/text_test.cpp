/*
 * Checks that FindNumber locates the first number in a display text and that WithNumber swaps it
 * for another, leaving the text around it alone.
 */
#include "tools/common/text.h"

#include <gtest/gtest.h>

namespace pelmor::tools {
namespace {

TEST(Text, TheFirstNumberOfAValueTextAndTheTextWithAnother) {
  const struct {
    std::string text;
    size_t start, length;
    double value;
    std::string replaced;  // with 2.5
  } cases[] = {
      {"17", 0, 2, 17, "2.500000000000"},
      {"9 m", 0, 1, 9, "2.500000000000 m"},
      {"-6.25 dB", 0, 5, -6.25, "2.500000000000 dB"},
      {"+3.5", 0, 4, 3.5, "2.500000000000"},
      {".5k", 0, 2, 0.5, "2.500000000000k"},
      {"about 12 Hz", 6, 2, 12, "about 2.500000000000 Hz"},
      {"-", 0, 0, 0, ""},
      {"off", 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberAt at = FindNumber(c.text);
    EXPECT_EQ(at.length, c.length);
    // Length 0 means that the text holds no number, as with "-" or "off"; start and value then say
    // nothing and there is nothing to replace.
    if (c.length == 0) continue;
    EXPECT_EQ(at.start, c.start);
    EXPECT_EQ(at.value, c.value);
    EXPECT_EQ(WithNumber(c.text, at, 2.5), c.replaced);
  }
}

}  // namespace
}  // namespace pelmor::tools
