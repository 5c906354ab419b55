#include "dsp/biquad/kernels.h"

namespace pelmor::dsp::biquad {
namespace {

OpRegistry& registry() {
  static OpRegistry reg;
  return reg;
}

bool registerBuiltins() {
  registry().Register(genericEntry());
  registry().Register(sse2Entry());
  registry().Register(avx2Entry());
  return true;
}

// Runs at load, since Kernels() lives in this file.
const bool registered = registerBuiltins();

}  // namespace

OpRegistry& Kernels() {
  (void)registered;
  return registry();
}

}  // namespace pelmor::dsp::biquad
