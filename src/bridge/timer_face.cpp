// PlugViewTimer: the ITimerHandler registered with the host's run loop for
// one editor timer.
#include <new>

#include "bridge/view.h"
#include "runtime/boundary.h"
#include "runtime/host.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

PlugViewTimer* self(void* p) { return static_cast<PlugViewTimer*>(p); }

uint32 addRefTimer(PlugViewTimer* t) { return t->references.fetch_add(1, std::memory_order_relaxed) + 1; }
uint32 releaseTimer(PlugViewTimer* t) {
  const uint32 n = t->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete t;
  return n;
}

tresult queryInterface(void* p, const char* iid, void** obj) {
  if (obj == nullptr || iid == nullptr) return kInvalidArgument;
  if (SameUid(iid, FUnknown::iid) || SameUid(iid, ITimerHandler::iid)) {
    addRefTimer(self(p));
    *obj = p;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}
uint32 addRef(void* p) { return addRefTimer(self(p)); }
uint32 release(void* p) { return releaseTimer(self(p)); }

void onTimer(void* p) {
  PlugViewTimer* t = self(p);
  // stopViewTimer sets the id to 0, so a late call from the run loop is dropped here.
  if (t->id == 0) return;
  // The tick may stop this very timer, which drops a reference. If the count was 1, it goes 2
  // here, 1 in stopViewTimer and 0 at the release below, so t stays valid until the tick has
  // returned.
  addRefTimer(t);
  runtime::PlugViewTimerTick(t->id);
  releaseTimer(t);
}

ITimerHandler* face(PlugViewTimer* t) { return reinterpret_cast<ITimerHandler*>(t); }

}  // namespace

const ITimerHandlerVtbl timerVtbl = {queryInterface, addRef, release, onTimer};

void* startViewTimer(PlugView* view, runtime::ViewHandle tick, uint64_t milliseconds) {
  if (view->frame == nullptr) return nullptr;
  IRunLoop* loop = runtime::host::query<IRunLoop>(view->frame);
  if (loop == nullptr) return nullptr;
  auto* t = new (std::nothrow) PlugViewTimer{&timerVtbl, loop, {1}, tick};
  if (t == nullptr || !runtime::host::hasSlot(loop, &IRunLoopVtbl::registerTimer) ||
      loop->vtbl->registerTimer(loop, face(t), milliseconds) != kResultOk) {
    if (t != nullptr) {
      // Cleared before the release so that a run loop which kept a reference despite the failure
      // cannot trigger a tick.
      t->id = 0;
      releaseTimer(t);
    }
    // A caller that gets null has no timer to stop, so the loop reference is returned here.
    runtime::host::release(loop);
    return nullptr;
  }
  return t;
}

void stopViewTimer(void* timer) {
  PlugViewTimer* t = self(timer);
  // Ticks are turned off before unregistering, which covers a call that arrives meanwhile. The
  // timer's own reference goes last, because both the loop pointer and the face passed to
  // unregisterTimer need t alive.
  t->id = 0;
  IRunLoop* loop = t->loop;
  if (runtime::host::hasSlot(loop, &IRunLoopVtbl::unregisterTimer)) loop->vtbl->unregisterTimer(loop, face(t));
  runtime::host::release(loop);
  releaseTimer(t);
}

}  // namespace pelmor::bridge
