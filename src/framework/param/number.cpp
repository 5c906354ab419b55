/*
 * Reads a number in two passes: a grammar check first, then std::from_chars for the value. The
 * first pass also notes whether an out-of-range result would be too small or too large, since
 * from_chars reports both with the same code.
 */
#include "framework/param/number.h"

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "framework/param/errors.h"

namespace pelmor::param {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar and tells whether the value is below 1 in
// magnitude when written out (so an out-of-range result is an underflow).
bool WellFormed(std::string_view s, bool& tiny) {
  size_t i = 0;
  int intDigits = 0, fracDigits = 0;
  bool nonZeroInt = false;
  while (i < s.size() && IsDigit(s[i])) {
    nonZeroInt |= s[i] != '0';
    ++intDigits;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      ++fracDigits;
      ++i;
    }
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." fails.
  if (intDigits + fracDigits == 0) return false;
  bool negativeExp = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExp = s[i++] == '-';
    if (i == s.size() || !IsDigit(s[i])) return false;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  // With this flag "1e-400" reads as zero, while "1e400" is an error.
  tiny = negativeExp || !nonZeroInt;
  return i == s.size();
}

}  // namespace

core::Result<double> ParseFloat(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  // from_chars takes no leading plus, so the sign is removed here; a second sign then fails the
  // grammar.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  bool tiny = false;
  // Keeps out "inf" and "nan", which from_chars would accept.
  if (!WellFormed(s, tiny)) return core::Errorf("parsing %q: %w", text, core::Error(ErrInvalidNumber));
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (!tiny) return core::Errorf("parsing %q: out of range: %w", text, core::Error(ErrInvalidNumber));
    v = 0;
  } else if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
    return core::Errorf("parsing %q: %w", text, core::Error(ErrInvalidNumber));
  }
  return negative ? -v : v;
}

}  // namespace pelmor::param
