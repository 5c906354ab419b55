/*
 * Probes the CPU once and answers level queries from the cached flags: BestLevel tries the levels
 * through Supports, which reads Detect's result.
 */
#include "core/cpu/features.h"

namespace pelmor::cpu {
namespace {

Features detect() {
  // Off x86 the flags stay false, so only kNone is supported.
  Features f;
#if defined(__x86_64__) || defined(__i386__)
  // libgcc's table also checks XCR0, so the AVX flags mean "usable".
  __builtin_cpu_init();
  f.SSE2 = __builtin_cpu_supports("sse2");
  f.SSE3 = __builtin_cpu_supports("sse3");
  f.SSSE3 = __builtin_cpu_supports("ssse3");
  f.SSE41 = __builtin_cpu_supports("sse4.1");
  f.SSE42 = __builtin_cpu_supports("sse4.2");
  f.AVX = __builtin_cpu_supports("avx");
  f.AVX2 = __builtin_cpu_supports("avx2");
  f.FMA = __builtin_cpu_supports("fma");
  f.AVX512F = __builtin_cpu_supports("avx512f");
  f.AVX512DQ = __builtin_cpu_supports("avx512dq");
  f.AVX512BW = __builtin_cpu_supports("avx512bw");
  f.AVX512VL = __builtin_cpu_supports("avx512vl");
#endif
  return f;
}

}  // namespace

const Features& Detect() {
  // Initialised once, even when threads race on the first call.
  static const Features features = detect();
  return features;
}

bool Supports(int level) {
  const Features& f = Detect();
  switch (level) {
    case kNone:
      return true;
    case kSSE2:
      return f.SSE2;
    case kSSE41:
      return Supports(kSSE2) && f.SSE3 && f.SSSE3 && f.SSE41;
    case kAVX2:
      // With the SSE flags set but FMA missing, this fails and so does kAVX512, leaving BestLevel
      // at kSSE41.
      return Supports(kSSE41) && f.AVX && f.AVX2 && f.FMA;
    case kAVX512:
      return Supports(kAVX2) && f.AVX512F && f.AVX512DQ && f.AVX512BW && f.AVX512VL;
    default:
      return false;
  }
}

int BestLevel() {
  int best = kNone;
  // Relies on consecutive level values; a new top level must also move this bound.
  for (int level = kSSE2; level <= kAVX512; ++level) {
    if (Supports(level)) best = level;
  }
  return best;
}

}  // namespace pelmor::cpu
