/*
 * Runs the biquad recurrence over a buffer in place with AVX2-targeted code, carrying the two
 * state values in the low lanes of vector registers.
 */
#include <immintrin.h>

#include "dsp/biquad/biquad_kernels.h"
#include "core/cpu/features.h"

namespace pelmor::dsp::biquad {

// VEX-encoded; picked only where the CPU runs AVX2.
#define BIQUAD_TARGET __attribute__((target("avx2")))
#include "dsp/biquad/kernel_simd.inc"

namespace {

BIQUAD_TARGET State processAVX2(const Coefficients& c, double d0, double d1, std::span<double> buf) {
  const Packed k = pack(c);
  __m128d s0 = _mm_set_sd(d0), s1 = _mm_set_sd(d1);
  double* p = buf.data();
  const size_t n = buf.size();
  size_t i = 0;
  // Each step needs the state left by the one before, so the calls stay in sample order; ten
  // samples take two passes and two tail steps.
  for (; i + 4 <= n; i += 4) {
    stepAt(k, s0, s1, p + i);
    stepAt(k, s0, s1, p + i + 1);
    stepAt(k, s0, s1, p + i + 2);
    stepAt(k, s0, s1, p + i + 3);
  }
  for (; i < n; ++i) stepAt(k, s0, s1, p + i);
  return {_mm_cvtsd_f64(s0), _mm_cvtsd_f64(s1)};
}

}  // namespace
#undef BIQUAD_TARGET

OpEntry avx2Entry() { return {{"avx2", cpu::kAVX2}, 20, processAVX2}; }

}  // namespace pelmor::dsp::biquad
