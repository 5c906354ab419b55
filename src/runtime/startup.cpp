#include "runtime/startup.h"

#include <mutex>

#include "runtime/guard.h"

namespace pelmor::runtime {

[[gnu::weak]] void ProductStartup() {}

bool EnsureStartup() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = Guarded("ModuleStartup", false, [] {
      ProductStartup();
      return true;
    });
  });
  return ok;
}

}  // namespace pelmor::runtime
