/*
 * Filters a buffer in place with plain scalar arithmetic, threading the two state values through
 * one step per sample.
 */
#include "dsp/biquad/biquad_kernels.h"
#include "core/cpu/features.h"

namespace pelmor::dsp::biquad {
namespace {

inline double step(const Coefficients& c, double& d0, double& d1, double x) {
  const double y = c.B0 * x + d0;
  // Uses the old d1 before the next line overwrites it; y likewise took the old d0, so these lines
  // must keep their order.
  d0 = c.B1 * x - c.A1 * y + d1;
  d1 = c.B2 * x - c.A2 * y;
  return y;
}

State processGeneric(const Coefficients& c, double d0, double d1, std::span<double> buf) {
  double* p = buf.data();
  const size_t n = buf.size();
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    p[i] = step(c, d0, d1, p[i]);
    p[i + 1] = step(c, d0, d1, p[i + 1]);
  }
  for (; i < n; ++i) p[i] = step(c, d0, d1, p[i]);
  return {d0, d1};
}

}  // namespace

OpEntry genericEntry() { return {{"generic", cpu::kNone}, 0, processGeneric}; }

}  // namespace pelmor::dsp::biquad
