// Biquad coefficients, normalised so that a0 = 1:
//   H(z) = (B0 + B1 z^-1 + B2 z^-2) / (1 + A1 z^-1 + A2 z^-2).
#pragma once

namespace pelmor::dsp::biquad {

struct Coefficients {
  double B0 = 1;
  double B1 = 0;
  double B2 = 0;
  double A1 = 0;
  double A2 = 0;

  bool operator==(const Coefficients&) const = default;
};

// The filter that leaves its input unchanged (also the default value).
inline constexpr Coefficients kPassThrough{1, 0, 0, 0, 0};

}  // namespace pelmor::dsp::biquad
