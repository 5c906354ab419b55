// Block processing of the cascade, one implementation per instruction set.
// Every implementation gives, bit for bit, the outputs and the stage state of
// calling cascade::process for each sample in order, and silences the
// running state after a block that leaves a filter non-finite;
// cascade::processBlock runs the fastest one the machine supports, chosen at
// load.
#pragma once

#include <span>

#include "auralind/cascade/cascade.h"
#include "core/cpu/kernel.h"

namespace auralind {

using blockFunction = void (*)(cascade& c, const float* inLeft, const float* inRight, float* outLeft,
                               float* outRight, int n);

using blockKernel = pelmor::cpu::Kernel<blockFunction>;

// Every implementation built, "sse2" first.
std::span<const blockKernel> blockKernels();

// The implementation of the highest level this machine supports.
const blockKernel& bestBlockKernel();

namespace blockimpl {
void runSSE2(cascade& c, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);
void runAVX2(cascade& c, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);
void runAVX512(cascade& c, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);
}  // namespace blockimpl

}  // namespace auralind
