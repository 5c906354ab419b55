/*
 * Converts between the effect's plain values and display texts, reading typed distances back as
 * centimetres; it keeps no state.
 */
#include "auralind/controls/texts.h"

#include "auralind/controls/rounding.h"
#include "core/format.h"
#include "core/text.h"
#include "framework/param/number.h"

namespace auralind {

namespace core = pelmor::core;
namespace param = pelmor::param;

std::string formatDistance(double centimetres) {
  // The unit is chosen on the unrounded value; 156.5 then rounds to 156 and shows as 1.56 m.
  if (centimetres >= 100) return core::FormatPrecision(roundHalfEven(centimetres) / 100, 3) + " m";
  return core::FormatPrecision(centimetres, 4) + " cm";
}

core::Result<double> parseDistance(std::string_view text) {
  const std::string lower = core::AsciiLower(core::TrimSpace(text));
  std::string_view s = lower;
  // The cm test has to precede the m test, since a text ending in cm also ends in m: 150cm would
  // otherwise leave 150c for the number parser.
  if (s.ends_with("cm")) return param::ParseFloat(core::TrimSpace(s.substr(0, s.size() - 2)));
  if (s.ends_with("m")) {
    core::Result<double> metres = param::ParseFloat(core::TrimSpace(s.substr(0, s.size() - 1)));
    if (!metres) return metres;
    return *metres * 100;
  }
  return param::ParseFloat(s);
}

std::string formatFrequency(double hertz) {
  if (hertz >= 1000) return core::FormatPrecision(hertz / 1000, 3) + " kHz";
  return core::FormatPrecision(hertz, 3) + " Hz";
}

std::string filterTypeText(double) { return std::string(kFilterTypeText); }

}  // namespace auralind
