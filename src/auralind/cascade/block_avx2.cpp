// The cascade's block kernel on AVX2 (with FMA): two steps per 256-bit
// register, four steps in two registers. Only the code below the target
// pragma uses AVX; the headers above it stay baseline, so no shared inline
// function is built for AVX.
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
#pragma GCC target("avx2,fma")

namespace auralind::blockimpl {
namespace {
#define CASCADE_WIDE 1
constexpr int kUnitLanes = 4, kGroupUnits = 2;
#include "auralind/cascade/block_kernel.inc"
#undef CASCADE_WIDE
}  // namespace

void runAVX2(cascade& c, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
  runBlock(c, inLeft, inRight, outLeft, outRight, n);
}

}  // namespace auralind::blockimpl

#pragma GCC pop_options
