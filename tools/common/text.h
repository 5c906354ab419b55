// Small text helpers of the command-line host.
#pragma once

#include <string>
#include <string_view>

namespace pelmor::tools {

// True for a non-empty run of decimal digits.
bool IsDigits(std::string_view s);

// The first decimal number in `s` (an optional sign, digits with an optional
// fraction): where it starts, its length and its value; length 0 when
// there is none.
struct NumberAt {
  size_t start = 0;
  size_t length = 0;
  double value = 0;
};
NumberAt FindNumber(std::string_view s);

// `s` with the number `at` written as `value` in fixed notation.
std::string WithNumber(std::string_view s, const NumberAt& at, double value);

}  // namespace pelmor::tools
