// Block kernels of the biquad recurrence and their registry. Each kernel
// filters a buffer in place and returns the new state; every output sample
// and the state equal what Section::Process gives, operation for operation.
#pragma once

#include <span>
#include <string_view>

#include "core/cpu/kernel.h"
#include "dsp/biquad/coefficients.h"
#include "dsp/opregistry/op_registry.h"

namespace pelmor::dsp::biquad {

struct State {
  double d0 = 0;
  double d1 = 0;
};

using BlockKernel = State (*)(const Coefficients& c, double d0, double d1, std::span<double> buf);

// Name, SIMDLevel, Priority, Process.
struct OpEntry : cpu::KernelInfo {
  int Priority = 0;
  BlockKernel Process = nullptr;
};

using OpRegistry = opregistry::OpRegistry<OpEntry>;

// The registry, holding "generic" (level 0, priority 0), "sse2" (1, 10) and
// "avx2" (3, 20) from load on.
OpRegistry& Kernels();

// The implementations, for the registry and for tests.
OpEntry genericEntry();
OpEntry sse2Entry();
OpEntry avx2Entry();

}  // namespace pelmor::dsp::biquad
