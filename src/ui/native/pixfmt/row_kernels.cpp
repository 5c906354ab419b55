/*
 * Holds the table of row converters and picks, on first use, the entry of highest level that the
 * processor supports; the portable loop also finishes the pixels that the vector versions leave
 * over.
 */
#include "ui/native/pixfmt/row_kernels.h"

#include "core/cpu/features.h"

namespace pelmor::native::pixfmt {
namespace {

constexpr RowKernel kernels[] = {
    {"generic", cpu::kNone, rowGeneric},
#if defined(__x86_64__)
    {"sse2", cpu::kSSE2, rowSSE2},
    {"avx2", cpu::kAVX2, rowAVX2},
#endif
};

}  // namespace

void rowGeneric(const uint8_t* rgba, uint8_t* out, int count, uint8_t alpha) {
  for (int x = 0; x < count; ++x) {
    out[4 * x + 0] = rgba[4 * x + 2];
    out[4 * x + 1] = rgba[4 * x + 1];
    out[4 * x + 2] = rgba[4 * x + 0];
    out[4 * x + 3] = alpha;
  }
}

std::span<const RowKernel> RowKernels() { return kernels; }

const RowKernel& BestRowKernel() {
  static const RowKernel& best = [&]() -> const RowKernel& {
    const RowKernel* pick = &kernels[0];
    for (const RowKernel& k : kernels) {
      // With >= a later entry wins a tie, and entry 0 stays picked when no other is supported.
      if (cpu::Supports(k.SIMDLevel) && k.SIMDLevel >= pick->SIMDLevel) pick = &k;
    }
    return *pick;
  }();
  return best;
}

}  // namespace pelmor::native::pixfmt
