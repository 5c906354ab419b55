/*
 * Writes distances and frequencies as short texts with a unit that suits their size, and reads
 * typed distances back as centimetres, ignoring case and outer spaces.
 */
#include "auralind/texts.h"

#include "auralind/rounding.h"
#include "core/format.h"
#include "framework/param/number.h"
#include "framework/param/text.h"

namespace auralind {

namespace core = pelmor::core;
namespace param = pelmor::param;

namespace {

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string formatDistance(double centimetres) {
  // Rounds to whole centimetres first, halves to even: 234.5 becomes 234 and shows as 2.34 m.
  if (centimetres >= 100) return core::FormatPrecision(roundHalfEven(centimetres) / 100, 3) + " m";
  return core::FormatPrecision(centimetres, 4) + " cm";
}

core::Result<double> parseDistance(std::string_view text) {
  const std::string lower = asciiLower(param::TrimSpace(text));
  std::string_view s = lower;
  // Must come before the test for "m", which "cm" also ends with: "12 cm" would leave "12 c" to
  // parse. "1.5 m" gives 150.
  if (endsWith(s, "cm")) return param::ParseFloat(param::TrimSpace(s.substr(0, s.size() - 2)));
  if (endsWith(s, "m")) {
    core::Result<double> metres = param::ParseFloat(param::TrimSpace(s.substr(0, s.size() - 1)));
    if (!metres) return metres;
    return *metres * 100;
  }
  return param::ParseFloat(s);
}

std::string formatFrequency(double hertz) {
  if (hertz >= 1000) return core::FormatPrecision(hertz / 1000, 3) + " kHz";
  return core::FormatPrecision(hertz, 3) + " Hz";
}

}  // namespace auralind
