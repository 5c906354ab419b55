// CPU-specific pixel kernels. One table per CPU level, each a kernel entry
// (core/cpu/kernel.h) with one slot per operation; the table for this machine
// is chosen once, on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/cpu/features.h"
#include "core/cpu/kernel.h"

namespace pelmor::raster::simd {

// Writes `count` copies of the 4-byte pixel at dst (count >= 1).
using FillFn = void (*)(uint8_t* dst, const uint8_t pixel[4], size_t count);

struct Kernels : cpu::KernelInfo {
  FillFn Fill = nullptr;
};

// The table for a feature set, by the first condition that holds: forced
// generic, AVX2 ("avx2"), no SSE2 ("generic"), SSSE3 and SSE4.1 ("sse41"),
// otherwise "sse2".
const Kernels& SelectKernels(const cpu::Features& features, bool forceGeneric = false);

// The table chosen for this process.
const Kernels& ActiveKernels();

// Every table built, the generic one first.
std::span<const Kernels> AllKernels();

// Fills up to `count` pixels of `row` with (r, g, b, a) in that byte order;
// count is cut to the whole pixels the row holds.
void FillRGBA(std::span<uint8_t> row, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count);

// Kernel members, one file per instruction set.
void FillGeneric(uint8_t* dst, const uint8_t pixel[4], size_t count);
#if defined(__x86_64__)
void FillSSE2(uint8_t* dst, const uint8_t pixel[4], size_t count);
void FillAVX2(uint8_t* dst, const uint8_t pixel[4], size_t count);
#endif

}  // namespace pelmor::raster::simd
