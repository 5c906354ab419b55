// The cascade's block kernel on AVX-512: four steps per 512-bit register. Only
// the code below the target pragma uses AVX; the headers above it stay
// baseline, so no shared inline function is built for AVX.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "auralind/cascade/block_kernels.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma,avx512f,avx512vl,avx512dq,avx512bw")

namespace auralind::blockimpl {
namespace {
#define CASCADE_WIDE 2
constexpr int kUnitLanes = 8, kGroupUnits = 1;
#include "auralind/cascade/block_kernel.inc"
#undef CASCADE_WIDE
}  // namespace

void runAVX512(cascade& c, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
  runBlock(c, inLeft, inRight, outLeft, outRight, n);
}

}  // namespace auralind::blockimpl

#pragma GCC pop_options
