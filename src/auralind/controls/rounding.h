// Rounding to the nearest whole number with ties to even, independent of the
// floating-point environment's rounding mode.
#pragma once

#include <cmath>

namespace auralind {

inline double roundHalfEven(double v) {
  const double r = std::round(v);  // ties away from zero
  if (std::fabs(v - std::trunc(v)) != 0.5) return r;
  return 2.0 * std::round(v / 2.0);
}

}  // namespace auralind
