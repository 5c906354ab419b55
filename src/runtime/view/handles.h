// The process-wide table of view handles: the non-zero integers that the
// host-side view and timer objects hold instead of pointers into the
// runtime. A handle names one view bridge or one tick function; handles are
// never reused. Looking up a deleted handle is a fatal error (the boundary
// catches it). Lookups hand out shared ownership, so an object whose handle
// is deleted during a call lives until that call has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace pelmor::runtime {

class editorViewBridge;

using ViewHandle = uintptr_t;
using tickFunction = std::function<void()>;

ViewHandle newViewHandle(std::shared_ptr<editorViewBridge> bridge);
ViewHandle newTickHandle(std::shared_ptr<const tickFunction> tick);
// The live object of `handle`; fatal when it is not live or names the other kind.
std::shared_ptr<editorViewBridge> lookupView(ViewHandle handle);
std::shared_ptr<const tickFunction> lookupTick(ViewHandle handle);
// Forgets `handle`; nothing for a handle that is not live.
void deleteHandle(ViewHandle handle);
// The number of live handles (for tests).
size_t liveHandles();

}  // namespace pelmor::runtime
