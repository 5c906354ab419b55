// SSE2: two doubles or four floats per pass.
#include <emmintrin.h>

#include <cmath>

#include "core/cpu/features.h"
#include "dsp/vecmath/check.h"
#include "dsp/vecmath/vecmath.h"

namespace pelmor::dsp::vecmath {
namespace {

// Wraps SSE2 double operations under the same names as the other implementations, letting one set
// of kernels work on two lanes at a time.
struct D {
  using V = __m128d;
  static constexpr size_t N = 2;
  static V load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V set1(double v) { return _mm_set1_pd(v); }
  static V zero() { return _mm_setzero_pd(); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V sqrt(V a) { return _mm_sqrt_pd(a); }
  // Clears the sign bit, the one bit set in -0.0, and leaves the magnitude bits alone.
  static V abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  // MAXPD answers its second operand unless the first is greater.
  static V max(V a, V b) { return _mm_max_pd(a, b); }
  // unpackhi copies the high lane into the low position, where cvtsd can read it: lanes {1, 2}
  // give 1 + 2 = 3.
  static double reduce(V a) { return _mm_cvtsd_f64(a) + _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)); }
  static double reduceMax(V a) {
    const double lo = _mm_cvtsd_f64(a), hi = _mm_cvtsd_f64(_mm_unpackhi_pd(a, a));
    return hi > lo ? hi : lo;
  }
};

// Four-lane float counterpart of D, limited to loads, stores, set1 and arithmetic.
struct F {
  using V = __m128;
  static constexpr size_t N = 4;
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V set1(float v) { return _mm_set1_ps(v); }
  static V add(V a, V b) { return _mm_add_ps(a, b); }
  static V sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V mul(V a, V b) { return _mm_mul_ps(a, b); }
};

}  // namespace

#define VECMATH_TARGET
#include "dsp/vecmath/vecmath_kernels.inc"
#undef VECMATH_TARGET

// Priority 10 ranks this entry between generic at 0 and avx2 at 20.
OpEntry sse2Entry() { return makeEntry<D, F>("sse2", cpu::kSSE2, 10); }

}  // namespace pelmor::dsp::vecmath
