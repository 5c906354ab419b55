/*
 * Creates the vecmath registry with its three implementations and triggers that creation at load.
 */
#include "dsp/vecmath/vecmath.h"

namespace pelmor::dsp::vecmath {

OpRegistry& Registry() {
  return opregistry::BuiltinRegistry<OpEntry>({genericEntry(), sse2Entry(), avx2Entry()});
}

namespace {
const bool registeredAtLoad = (Registry(), true);
}  // namespace

}  // namespace pelmor::dsp::vecmath
