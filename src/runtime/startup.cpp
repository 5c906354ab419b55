#include "runtime/startup.h"

#include <atomic>
#include <mutex>

#include "runtime/guard.h"

namespace pelmor::runtime {

[[gnu::weak]] void ProductStartup() {}

bool EnsureStartup() {
  // Every host call passes here, the audio thread's too: once started, one
  // atomic load (call_once itself writes thread-locals on every call).
  static std::atomic<bool> done{false};
  static bool ok = false;
  if (done.load(std::memory_order_acquire)) return ok;
  static std::once_flag once;
  std::call_once(once, [] {
    ok = Guarded("ModuleStartup", false, [] {
      ProductStartup();
      return true;
    });
    done.store(true, std::memory_order_release);
  });
  return ok;
}

}  // namespace pelmor::runtime
