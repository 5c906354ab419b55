// What a control's normalised value means to the effect: the plain values,
// stage count, gain factors and switch state the processor applies (its own
// arithmetic, bit for bit), and the scales the editor's dials read their
// travel on.
#pragma once

#include <cmath>

#include "auralind/controls/controls.h"
#include "auralind/controls/rounding.h"

namespace auralind {

// The plain value a control reaches the effect with (centimetres, steps,
// decibels, hertz): the normalised value's 32-bit form, linear over the
// control's range, in double and then to 32 bits.
inline float plainAt(controlID id, double normalized) {
  const controlRow& r = rowOf(id);
  return static_cast<float>(r.min + static_cast<double>(static_cast<float>(normalized)) * (r.max - r.min));
}

// The stages the cascade runs for a plain step value: halves to even.
inline int stageCount(float steps) { return static_cast<int>(roundHalfEven(steps)); }
inline int stagesAt(double normalized) { return stageCount(plainAt(kRecursionSteps, normalized)); }

// The amplitude factor of a level in decibels.
inline double gainOf(double decibels) { return std::pow(10.0, decibels / 20); }
inline float gainFactor(float decibels) { return static_cast<float>(gainOf(static_cast<double>(decibels))); }

// A switch is on when the 32-bit form of its value is above one half.
inline bool switchedOn(double normalized) { return static_cast<float>(normalized) > 0.5f; }

// The editor's dial scales. A travel of 0 … 1 covers a scale; travels
// beyond it stay beyond, unclamped.

// Centimetres of a distance's normalised value, in double.
inline double centimetresAt(double travel) {
  const controlRow& r = rowOf(kLoudspeakerDistance);
  return r.min + travel * (r.max - r.min);
}

inline constexpr double kLowestDecibels = -15;  // the decibel scale runs from here to 0 dB
inline double decibelsAt(double travel) { return -kLowestDecibels * travel + kLowestDecibels; }
inline double decibelTravel(double decibels) { return (decibels - kLowestDecibels) / -kLowestDecibels; }

// The frequency scale spans the filter frequency's range, in 10000
// positions of the dial.
inline constexpr double kLowestHertz = rowOf(kFilterFrequency).min;
inline constexpr double kHertzSpan = rowOf(kFilterFrequency).max / kLowestHertz;
inline constexpr double kHertzPositions = 10000;
inline double hertzAt(double travel) { return kLowestHertz * std::pow(kHertzSpan, travel); }
inline double hertzTravel(double hertz) { return std::log(hertz / kLowestHertz) / std::log(kHertzSpan); }

}  // namespace auralind
