/*
 * Finds the first number in a display text and swaps another in. FindNumber returns a span that
 * WithNumber cuts out, so both need the same string.
 */
#include "tools/common/text.h"

#include <charconv>

namespace pelmor::tools {

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

NumberAt FindNumber(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const bool sign = (s[i] == '-' || s[i] == '+') && i + 1 < s.size();
    const size_t digits = sign ? i + 1 : i;
    // A sign or point counts only with a digit after it: "a-b -3.5 dB" skips the first hyphen and
    // gives start 4, length 4, value -3.5.
    const bool startsNumber = (s[digits] >= '0' && s[digits] <= '9') ||
                              (s[digits] == '.' && digits + 1 < s.size() && s[digits + 1] >= '0' && s[digits + 1] <= '9');
    if (!startsNumber) continue;
    size_t end = digits;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    if (end < s.size() && s[end] == '.') {
      ++end;
      while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    }
    double v = 0;
    // from_chars takes no leading '+'.
    const size_t from = s[i] == '+' ? digits : i;
    // A number out of double's range gives length 0, the same as no number.
    if (std::from_chars(s.data() + from, s.data() + end, v).ec != std::errc()) return {};
    return {i, end - i, v};
  }
  return {};
}

std::string WithNumber(std::string_view s, const NumberAt& at, double value) {
  char buf[64];
  // Twelve decimals are written, trailing zeros included: 2.5 becomes 2.500000000000.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 12);
  std::string out(s.substr(0, at.start));
  out.append(buf, ec == std::errc() ? end : buf);
  out.append(s.substr(at.start + at.length));
  return out;
}

}  // namespace pelmor::tools
