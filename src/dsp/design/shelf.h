// Biquad coefficient design: the high shelf of the Audio EQ Cookbook and its
// input checks.
#pragma once

#include "dsp/biquad/coefficients.h"

namespace pelmor::dsp::design {

struct W0 {
  double w0 = 0;
  bool ok = false;
};

struct Normalized {
  biquad::Coefficients coeffs;
  bool ok = false;
};

// freq · 2π / sampleRate, ok only for a finite sampleRate > 0 and a finite
// freq with 0 < freq < sampleRate / 2; otherwise (0, false).
W0 normalizedW0(double freq, double sampleRate);

// The five coefficients divided by a0; ok only when a0 is finite and non-zero
// and every quotient is finite. Otherwise the pass-through, not ok.
Normalized normalizeBiquadOK(double b0, double b1, double b2, double a0, double a1, double a2);

// High shelf with gain gainDB above freq and slope set by q (q <= 0, NaN or
// infinite means 1/√2). Invalid frequencies or rates give the pass-through.
biquad::Coefficients HighShelf(double freq, double gainDB, double q, double sampleRate);

}  // namespace pelmor::dsp::design
