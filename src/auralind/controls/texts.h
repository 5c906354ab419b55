// Display texts of the effect's own parameter kinds: distances in
// centimetres, frequencies in hertz and the one filter type.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace auralind {

// "1.56 m" from 100 cm up (rounded to a whole centimetre, ties to even, three
// significant digits), "99.5 cm" below (four significant digits).
std::string formatDistance(double centimetres);
// Centimetres of "1.5 m", "150cm" or a bare number of centimetres; blanks and
// letter case of the unit do not matter.
pelmor::core::Result<double> parseDistance(std::string_view text);
// "1.4 kHz" from 1000 Hz up, "440 Hz" below, three significant digits.
std::string formatFrequency(double hertz);

inline constexpr std::string_view kFilterTypeText = "Simple Highpass";
// kFilterTypeText, whatever the value.
std::string filterTypeText(double plain);

}  // namespace auralind
