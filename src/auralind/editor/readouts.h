// The read-out texts of the crosstalk editor's dials and the typed texts
// they accept. Values are the dial values: the host's normalised value for
// the distances, the steps and the attenuation, the mapped value of the
// frequency and gain dials (see mapping.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace auralind {

// `n` with `places` decimals, without trailing zeros or a trailing point;
// "-0" becomes "0".
std::string number(int places, double n);

// "99.9 cm" below 100 cm, "1.234 m" from there (1 + 499 v cm, to 0.1 cm).
std::string distanceReadout(double v);
// Centimetres of a typed distance; a bare number is read in the unit the
// dial shows at `current`. (cm, ok).
std::pair<double, bool> parseDistanceReadout(std::string_view text, double current);

// The recursion steps 1 + 15 v, rounded halves to even.
std::string stepsReadout(double v);

// "-6 dB": 15 v - 15 decibels with one decimal.
std::string decibelReadout(double v);

// The processor's text of 20 × 1000^v hertz; from 999.5 Hz on in kilohertz.
std::string frequencyReadout(double v);
// The position on the 0 … 10000 logarithmic scale of a typed frequency; a
// bare number is read in kilohertz while the dial shows kilohertz at
// `current`. (position, ok).
std::pair<double, bool> parseFrequencyReadout(std::string_view text, double current);

}  // namespace auralind
