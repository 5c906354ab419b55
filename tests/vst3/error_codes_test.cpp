/*
 * Checks the text for each stream error code, with the neighbours 0, 1 and -8 and the smallest int
 * standing for codes that have none.
 */
#include "vst3/error_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmor::vst3 {
namespace {

TEST(ErrorCodes, EveryCodeHasItsFixedTextAndAnyOtherIsUnknown) {
  const std::pair<int, std::string> table[] = {
      {-1, "not implemented"}, {-2, "invalid argument"}, {-3, "nil stream"},    {-4, "short read"},
      {-5, "invalid length"},  {-6, "stream failure"},   {-7, "short write"},   {0, "unknown error"},
      {-8, "unknown error"},   {1, "unknown error"},     {INT32_MIN, "unknown error"},
  };
  for (const auto& [code, text] : table) EXPECT_EQ(ErrorText(code), text) << code;
  // Converting the sentinel to an Error must keep its number.
  EXPECT_EQ(core::Error(ErrShortRead).Code(), -4) << "a sentinel carries its code";
}

}  // namespace
}  // namespace pelmor::vst3
