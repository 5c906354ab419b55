// The cascade's block kernel on SSE2, the x86-64 baseline.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "auralind/cascade/block_kernels.h"

namespace auralind::blockimpl {
namespace {
#define CASCADE_WIDE 0
constexpr int kUnitLanes = 2, kGroupUnits = 2;
#include "auralind/cascade/block_kernel.inc"
#undef CASCADE_WIDE
}  // namespace

void runSSE2(cascade& c, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
  runBlock(c, inLeft, inRight, outLeft, outRight, n);
}

}  // namespace auralind::blockimpl
