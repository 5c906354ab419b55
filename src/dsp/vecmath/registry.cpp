#include "dsp/vecmath/vecmath.h"

namespace pelmor::dsp::vecmath {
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

// Runs at load, since Registry() lives in this file.
const bool registered = registerBuiltins();

}  // namespace

OpRegistry& Registry() {
  (void)registered;
  return registry();
}

}  // namespace pelmor::dsp::vecmath
