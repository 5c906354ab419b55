// Kernels of the 32-bit fast path: one row of RGBA pixels written as the
// bytes B, G, R, alpha. One entry per instruction set; the best one this
// machine runs is chosen once.
#pragma once

#include <cstdint>
#include <span>

namespace pelmor::native::pixfmt {

using RowFn = void (*)(const uint8_t* rgba, uint8_t* out, int count, uint8_t alpha);

struct RowKernel {
  const char* Name;
  int SIMDLevel;  // cpu::Level
  RowFn Fn;
};

// Every kernel, the generic one first.
std::span<const RowKernel> RowKernels();
// The kernel of highest level that this machine runs.
const RowKernel& BestRowKernel();

void rowGeneric(const uint8_t* rgba, uint8_t* out, int count, uint8_t alpha);
#if defined(__x86_64__)
void rowSSE2(const uint8_t* rgba, uint8_t* out, int count, uint8_t alpha);
void rowAVX2(const uint8_t* rgba, uint8_t* out, int count, uint8_t alpha);
#endif

}  // namespace pelmor::native::pixfmt
