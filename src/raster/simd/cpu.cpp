/*
 * Asks the compiler's runtime support which x86 instruction sets are available and keeps the
 * answer for the whole process; on other architectures every flag stays false.
 */
#include "raster/simd/cpu.h"

namespace pelmor::raster::simd {
namespace {

CpuFeatures query() {
  CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
  // The feature queries below rely on this when they run before static constructors.
  __builtin_cpu_init();
  f.SSE2 = __builtin_cpu_supports("sse2");
  f.SSE3 = __builtin_cpu_supports("sse3");
  f.SSSE3 = __builtin_cpu_supports("ssse3");
  f.SSE41 = __builtin_cpu_supports("sse4.1");
  f.AVX = __builtin_cpu_supports("avx");
  f.AVX2 = __builtin_cpu_supports("avx2");
  f.AVX512 = __builtin_cpu_supports("avx512f");
#endif
  return f;
}

}  // namespace

const CpuFeatures& DetectCpuFeatures() {
  static const CpuFeatures features = query();  // thread-safe once-only initialisation
  return features;
}

}  // namespace pelmor::raster::simd
