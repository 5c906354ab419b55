/*
 * Builds the biquad kernel registry on first use and forces that use at load.
 */
#include "dsp/biquad/biquad_kernels.h"

namespace pelmor::dsp::biquad {

OpRegistry& Kernels() {
  return opregistry::BuiltinRegistry<OpEntry>({genericEntry(), sse2Entry(), avx2Entry()});
}

namespace {
const bool registeredAtLoad = (Kernels(), true);
}  // namespace

}  // namespace pelmor::dsp::biquad
