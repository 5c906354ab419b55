// One biquad section in transposed direct form II: coefficients and the two
// delay registers.
#pragma once

#include "dsp/biquad/coefficients.h"

namespace pelmor::dsp::biquad {

struct Section {
  Coefficients coeffs;
  double d0 = 0;
  double d1 = 0;

  // Filters one sample. The operation order is fixed: every block kernel and
  // the cascade reproduce it bit for bit.
  double Process(double x) {
    const double y = coeffs.B0 * x + d0;
    d0 = coeffs.B1 * x - coeffs.A1 * y + d1;
    d1 = coeffs.B2 * x - coeffs.A2 * y;
    return y;
  }

  // Clears the state; the coefficients stay.
  void Reset() {
    d0 = 0;
    d1 = 0;
  }
};

}  // namespace pelmor::dsp::biquad
