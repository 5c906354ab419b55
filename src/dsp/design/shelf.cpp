/*
 * Turns a shelf's frequency, gain and q into biquad coefficients: HighShelf checks and converts
 * the frequency, computes six raw coefficients, then divides them by a0. A failed check at either
 * end yields the pass-through filter.
 */
#include "dsp/design/shelf.h"

#include <cmath>
#include <numbers>

namespace pelmor::dsp::design {

W0 normalizedW0(double freq, double sampleRate) {
  // The negated comparisons also reject NaN, for which an ordered comparison is false.
  if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return {};
  if (!(freq > 0) || !(freq < sampleRate / 2) || !std::isfinite(freq)) return {};
  return {freq * (2 * std::numbers::pi) / sampleRate, true};
}

Normalized normalizeBiquadOK(double b0, double b1, double b2, double a0, double a1, double a2) {
  if (a0 == 0 || !std::isfinite(a0)) return {};
  const biquad::Coefficients c{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
  if (!std::isfinite(c.B0) || !std::isfinite(c.B1) || !std::isfinite(c.B2) || !std::isfinite(c.A1) ||
      !std::isfinite(c.A2)) {
    return {};
  }
  return {c, true};
}

biquad::Coefficients HighShelf(double freq, double gainDB, double q, double sampleRate) {
  const W0 w = normalizedW0(freq, sampleRate);
  if (!w.ok) return biquad::kPassThrough;
  if (!(q > 0) || std::isinf(q)) q = 0.7071067811865476;
  // A squared is the linear high-frequency gain, hence 40 and not 20: 20 dB gives A ≈ 3.162 and a
  // gain of 10.
  const double A = std::pow(10.0, gainDB / 40);
  const double cs = std::cos(w.w0);
  const double alpha = std::sin(w.w0) / (2 * q);
  const double k = 2 * std::sqrt(A) * alpha;
  const double b0 = A * ((A + 1) + (A - 1) * cs + k);
  const double b1 = -2 * A * ((A - 1) + (A + 1) * cs);
  const double b2 = A * ((A + 1) + (A - 1) * cs - k);
  const double a0 = (A + 1) - (A - 1) * cs + k;
  const double a1 = 2 * ((A - 1) - (A + 1) * cs);
  const double a2 = (A + 1) - (A - 1) * cs - k;
  // On failure coeffs still holds its defaults, the pass-through, so ok needs no test here.
  return normalizeBiquadOK(b0, b1, b2, a0, a1, a2).coeffs;
}

}  // namespace pelmor::dsp::design
