// The portable implementation: one element per pass, in index order.
#include <cmath>

#include "core/cpu/features.h"
#include "dsp/vecmath/check.h"
#include "dsp/vecmath/vecmath.h"

namespace pelmor::dsp::vecmath {
namespace {

// Treats a plain double as a vector of one lane, so the kernel code shared with SSE2 and AVX2 runs
// here one element at a time.
struct D {
  using V = double;
  static constexpr size_t N = 1;
  static V load(const double* p) { return *p; }
  static void store(double* p, V v) { *p = v; }
  static V set1(double v) { return v; }
  static V zero() { return 0; }
  static V add(V a, V b) { return a + b; }
  static V sub(V a, V b) { return a - b; }
  static V mul(V a, V b) { return a * b; }
  static V sqrt(V a) { return std::sqrt(a); }
  static V abs(V a) { return std::fabs(a); }
  // Gives b on a tie or when either value is NaN, as MAXPD does; std::max would give a and break
  // the match between implementations.
  static V max(V a, V b) { return a > b ? a : b; }
  static double reduce(V a) { return a; }
  static double reduceMax(V a) { return a; }
};

struct F {
  using V = float;
  static constexpr size_t N = 1;
  static V load(const float* p) { return *p; }
  static void store(float* p, V v) { *p = v; }
  static V set1(float v) { return v; }
  static V add(V a, V b) { return a + b; }
  static V sub(V a, V b) { return a - b; }
  static V mul(V a, V b) { return a * b; }
};

}  // namespace

#define VECMATH_TARGET
#include "dsp/vecmath/vecmath_kernels.inc"
#undef VECMATH_TARGET

// Priority 0 makes this the fallback: Best reaches it after avx2 and sse2 have been refused.
OpEntry genericEntry() { return makeEntry<D, F>("generic", cpu::kNone, 0); }

}  // namespace pelmor::dsp::vecmath
