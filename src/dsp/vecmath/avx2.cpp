// AVX2: four doubles or eight floats per pass. Only these functions are
// compiled for AVX2; the registry hands them out where the CPU runs them.
#include <immintrin.h>

#include <cmath>

#include "core/cpu/features.h"
#include "dsp/vecmath/check.h"
#include "dsp/vecmath/vecmath.h"

#define VECMATH_TARGET __attribute__((target("avx2")))

namespace pelmor::dsp::vecmath {
namespace {

// Adapter that gives the shared kernels their double operations; makeEntry takes it as a type, so
// its member names must match those of D in the other implementations.
struct D {
  using V = __m256d;
  static constexpr size_t N = 4;
  VECMATH_TARGET static V load(const double* p) { return _mm256_loadu_pd(p); }
  VECMATH_TARGET static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  VECMATH_TARGET static V set1(double v) { return _mm256_set1_pd(v); }
  VECMATH_TARGET static V zero() { return _mm256_setzero_pd(); }
  VECMATH_TARGET static V add(V a, V b) { return _mm256_add_pd(a, b); }
  VECMATH_TARGET static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
  VECMATH_TARGET static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  VECMATH_TARGET static V sqrt(V a) { return _mm256_sqrt_pd(a); }
  // -0.0 has just the sign bit set, and andnot clears that bit in each lane: -3 becomes 3.
  VECMATH_TARGET static V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  // VMAXPD answers its second operand unless the first is greater.
  VECMATH_TARGET static V max(V a, V b) { return _mm256_max_pd(a, b); }
  // Lanes 0 + 1, then + 2, then + 3.
  VECMATH_TARGET static double reduce(V a) {
    // The aligned store below requires a 32-byte boundary.
    alignas(32) double l[4];
    _mm256_store_pd(l, a);
    // Floating-point addition rounds at each step, so regrouping, such as adding the two halves
    // first, could change the last bits.
    return ((l[0] + l[1]) + l[2]) + l[3];
  }
  VECMATH_TARGET static double reduceMax(V a) {
    alignas(32) double l[4];
    _mm256_store_pd(l, a);
    double m = l[0];
    for (int i = 1; i < 4; ++i) m = l[i] > m ? l[i] : m;
    return m;
  }
};

// Has no zero, sqrt, abs, max or reductions, so a kernel written over F can use just loads,
// stores, set1 and arithmetic.
struct F {
  using V = __m256;
  static constexpr size_t N = 8;
  VECMATH_TARGET static V load(const float* p) { return _mm256_loadu_ps(p); }
  VECMATH_TARGET static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
  VECMATH_TARGET static V set1(float v) { return _mm256_set1_ps(v); }
  VECMATH_TARGET static V add(V a, V b) { return _mm256_add_ps(a, b); }
  VECMATH_TARGET static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
  VECMATH_TARGET static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
};

}  // namespace

#include "dsp/vecmath/vecmath_kernels.inc"

// Priority 20 puts this entry ahead of sse2 at 10 wherever Best finds its level supported.
OpEntry avx2Entry() { return makeEntry<D, F>("avx2", cpu::kAVX2, 20); }

}  // namespace pelmor::dsp::vecmath

#undef VECMATH_TARGET
