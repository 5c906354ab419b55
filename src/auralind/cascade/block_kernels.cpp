#include "auralind/cascade/block_kernels.h"

#include "core/cpu/features.h"

namespace auralind {
namespace {

constexpr blockKernel kKernels[] = {
    {{"sse2", pelmor::cpu::kSSE2}, blockimpl::runSSE2},
    {{"avx2", pelmor::cpu::kAVX2}, blockimpl::runAVX2},
    {{"avx512", pelmor::cpu::kAVX512}, blockimpl::runAVX512},
};

const blockKernel& pick() {
  const blockKernel* best = &kKernels[0];
  for (const blockKernel& k : kKernels) {
    if (pelmor::cpu::Supports(k.SIMDLevel) && k.SIMDLevel > best->SIMDLevel) best = &k;
  }
  return *best;
}

// Chosen at load, so that the audio path only reads a pointer; a call before
// that runs the baseline kernel.
const blockKernel* chosen = &kKernels[0];
const bool picked = (chosen = &pick(), true);

}  // namespace

std::span<const blockKernel> blockKernels() { return kKernels; }

const blockKernel& bestBlockKernel() { return *chosen; }

void cascade::processBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
  chosen->Run(*this, inLeft, inRight, outLeft, outRight, n);
}

}  // namespace auralind
