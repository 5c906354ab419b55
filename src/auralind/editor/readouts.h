// The read-out texts of the crosstalk editor's dials and the typed texts
// they accept, on the dial scales of auralind/controls/conversions.h. Values
// are the dial values: the host's normalised value for the unmapped dials
// (distances, steps, attenuation), the mapped value of the others (see
// mapping.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace auralind {

// `n` with `places` decimals, without trailing zeros or a trailing point;
// "-0" becomes "0".
std::string number(int places, double n);

// "99.9 cm" below 100 cm, "1.234 m" from there (centimetresAt, to 0.1 cm).
std::string distanceReadout(double v);
// Centimetres of a typed distance; a bare number is read in the unit the
// dial shows at `current`. (cm, ok).
std::pair<double, bool> parseDistanceReadout(std::string_view text, double current);

// The stage count the processor runs at `v` (stagesAt).
std::string stepsReadout(double v);

// "-6 dB": decibelsAt(v) with one decimal.
std::string decibelReadout(double v);

// The processor's text of hertzAt(v); from 999.5 Hz on in kilohertz.
std::string frequencyReadout(double v);
// The position (0 … kHertzPositions) on the logarithmic scale of a typed
// frequency; a bare number is read in kilohertz while the dial shows
// kilohertz at `current`. (position, ok).
std::pair<double, bool> parseFrequencyReadout(std::string_view text, double current);

}  // namespace auralind
