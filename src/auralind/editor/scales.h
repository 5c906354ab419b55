// The editor-friendly scales of three dials: the filter frequency dial runs
// logarithmically from 20 Hz to 20 kHz, the filter and output gain dials
// linearly from -15 to 0 dB. A dial value (travel) of 0..1 covers the scale;
// values beyond it stay beyond the travel, unclamped.
#pragma once

#include <cmath>

namespace auralind {

inline constexpr double kLowestHertz = 20;
inline constexpr double kHertzSpan = 1000;  // 20 kHz / 20 Hz
inline constexpr double kLowestDecibels = -15;

inline double hertzAt(double travel) { return kLowestHertz * std::pow(kHertzSpan, travel); }
inline double hertzTravel(double hertz) { return std::log(hertz / kLowestHertz) / std::log(kHertzSpan); }

inline double decibelsAt(double travel) { return -kLowestDecibels * travel + kLowestDecibels; }
inline double decibelTravel(double decibels) { return (decibels - kLowestDecibels) / -kLowestDecibels; }

}  // namespace auralind
