#include "runtime/view/handles.h"

#include <mutex>
#include <unordered_map>
#include <variant>

#include "core/fatal.h"
#include "core/format.h"

namespace pelmor::runtime {
namespace {

using entry = std::variant<std::shared_ptr<editorViewBridge>, std::shared_ptr<const tickFunction>>;

// Views may be released on any host thread, so the table has a lock; it is
// never held across a call out of this file.
std::mutex handlesMu;
std::unordered_map<ViewHandle, entry>& handles() {
  static std::unordered_map<ViewHandle, entry> table;
  return table;
}
ViewHandle nextHandle = 1;  // guarded by handlesMu

ViewHandle insert(entry e) {
  std::lock_guard lock(handlesMu);
  const ViewHandle h = nextHandle++;
  handles().emplace(h, std::move(e));
  return h;
}

template <class T>
T lookup(ViewHandle handle, const char* kind) {
  std::unique_lock lock(handlesMu);
  auto it = handles().find(handle);
  if (it != handles().end()) {
    if (const T* found = std::get_if<T>(&it->second)) return *found;
  }
  lock.unlock();
  core::Fatal(core::Format("view: %s handle %d is not live", kind, handle));
}

}  // namespace

ViewHandle newViewHandle(std::shared_ptr<editorViewBridge> bridge) { return insert(std::move(bridge)); }
ViewHandle newTickHandle(std::shared_ptr<const tickFunction> tick) { return insert(std::move(tick)); }

std::shared_ptr<editorViewBridge> lookupView(ViewHandle handle) {
  return lookup<std::shared_ptr<editorViewBridge>>(handle, "view");
}
std::shared_ptr<const tickFunction> lookupTick(ViewHandle handle) {
  return lookup<std::shared_ptr<const tickFunction>>(handle, "timer");
}

void deleteHandle(ViewHandle handle) {
  entry removed;  // destroyed after the lock is released
  std::lock_guard lock(handlesMu);
  auto it = handles().find(handle);
  if (it == handles().end()) return;
  removed = std::move(it->second);
  handles().erase(it);
}

size_t liveHandles() {
  std::lock_guard lock(handlesMu);
  return handles().size();
}

}  // namespace pelmor::runtime
