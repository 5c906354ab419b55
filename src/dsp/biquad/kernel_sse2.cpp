/*
 * Filters a buffer in place with SSE2 registers holding the state, and returns that state for the
 * next block.
 */
#include <emmintrin.h>

#include "dsp/biquad/biquad_kernels.h"
#include "core/cpu/features.h"

namespace pelmor::dsp::biquad {

#define BIQUAD_TARGET
#include "dsp/biquad/kernel_simd.inc"
#undef BIQUAD_TARGET

namespace {

State processSSE2(const Coefficients& c, double d0, double d1, std::span<double> buf) {
  const Packed k = pack(c);
  __m128d s0 = _mm_set_sd(d0), s1 = _mm_set_sd(d1);
  double* p = buf.data();
  const size_t n = buf.size();
  size_t i = 0;
  // Unrolling leaves the steps sequential: five samples take two passes and one tail step, and an
  // empty buffer returns the state unchanged.
  for (; i + 2 <= n; i += 2) {
    stepAt(k, s0, s1, p + i);
    stepAt(k, s0, s1, p + i + 1);
  }
  for (; i < n; ++i) stepAt(k, s0, s1, p + i);
  return {_mm_cvtsd_f64(s0), _mm_cvtsd_f64(s1)};
}

}  // namespace

OpEntry sse2Entry() { return {{"sse2", cpu::kSSE2}, 10, processSSE2}; }

}  // namespace pelmor::dsp::biquad
