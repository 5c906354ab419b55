#include "runtime/startup.h"

#include "runtime/guard.h"

namespace pelmor::runtime {

[[gnu::weak]] void ProductStartup() {}

bool EnsureStartup() {
  // Every host call passes here, the audio thread's too: once started, the
  // static's guard is one acquire load.
  static const bool ok = Guarded("ModuleStartup", false, [] {
    ProductStartup();
    return true;
  });
  return ok;
}

}  // namespace pelmor::runtime
