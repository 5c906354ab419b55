// A host's IPlugFrame with its IRunLoop, for view tests: records resize
// requests and timer registrations, counts references, fires timers on
// demand, and can be told to lack the run loop or refuse requests.
#pragma once

#include <algorithm>
#include <vector>

#include "vst3/view.h"

namespace pelmor::testing {

struct FakeFrame : vst3::IPlugFrame {
  struct Timer {
    vst3::ITimerHandler* handler;
    vst3::TimerInterval milliseconds;
  };

  int refs = 0;      // references on the frame face
  int loopRefs = 0;  // references on the run-loop face
  bool offersRunLoop = true;
  bool refuseTimers = false;
  vst3::tresult resizeResult = vst3::kResultOk;
  // A host that confirms a resize request calls onSize on the view.
  bool confirmResize = false;
  std::vector<vst3::ViewRect> resizes;
  std::vector<Timer> timers;  // registered now; each holds one handler reference
  int registrations = 0;      // registerTimer calls, refused ones included
  vst3::TimerInterval lastInterval = 0;

  FakeFrame() : IPlugFrame{&table}, loop_{{&loopTable}, this} {}
  FakeFrame(const FakeFrame&) = delete;
  FakeFrame& operator=(const FakeFrame&) = delete;

  // Calls onTimer on every registered timer, as the host's run loop does.
  void Fire() {
    const std::vector<Timer> now = timers;
    for (const Timer& t : now) {
      if (std::any_of(timers.begin(), timers.end(), [&](const Timer& x) { return x.handler == t.handler; })) {
        t.handler->vtbl->onTimer(t.handler);
      }
    }
  }
  // Calls onTimer on a handler whether or not it is registered (a late tick).
  static void FireHandler(vst3::ITimerHandler* h) { h->vtbl->onTimer(h); }

 private:
  struct loopFace {
    vst3::IRunLoop iface;
    FakeFrame* owner;
  };
  static FakeFrame* me(void* p) { return static_cast<FakeFrame*>(static_cast<vst3::IPlugFrame*>(p)); }
  static FakeFrame* loopOwner(void* p) { return reinterpret_cast<loopFace*>(p)->owner; }

  static vst3::tresult query(void* p, const char* iid, void** obj) {
    FakeFrame* f = me(p);
    if (f->offersRunLoop && vst3::SameUid(iid, vst3::IRunLoop::iid)) {
      ++f->loopRefs;
      *obj = &f->loop_;
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  static vst3::uint32 addRef(void* p) { return static_cast<vst3::uint32>(++me(p)->refs); }
  static vst3::uint32 release(void* p) { return static_cast<vst3::uint32>(--me(p)->refs); }
  static vst3::tresult resizeView(void* p, vst3::IPlugView* view, vst3::ViewRect* rect) {
    FakeFrame* f = me(p);
    f->resizes.push_back(*rect);
    if (f->resizeResult == vst3::kResultOk && f->confirmResize) view->vtbl->onSize(view, rect);
    return f->resizeResult;
  }

  static vst3::tresult loopQuery(void* p, const char* iid, void** obj) { return query(loopOwner(p), iid, obj); }
  static vst3::uint32 loopAddRef(void* p) { return static_cast<vst3::uint32>(++loopOwner(p)->loopRefs); }
  static vst3::uint32 loopRelease(void* p) { return static_cast<vst3::uint32>(--loopOwner(p)->loopRefs); }
  static vst3::tresult registerEvent(void*, vst3::IEventHandler*, vst3::FileDescriptor) { return vst3::kResultFalse; }
  static vst3::tresult unregisterEvent(void*, vst3::IEventHandler*) { return vst3::kResultFalse; }
  static vst3::tresult registerTimer(void* p, vst3::ITimerHandler* h, vst3::TimerInterval ms) {
    FakeFrame* f = loopOwner(p);
    ++f->registrations;
    f->lastInterval = ms;
    if (f->refuseTimers) return vst3::kResultFalse;
    h->vtbl->addRef(h);
    f->timers.push_back({h, ms});
    return vst3::kResultOk;
  }
  static vst3::tresult unregisterTimer(void* p, vst3::ITimerHandler* h) {
    FakeFrame* f = loopOwner(p);
    auto it = std::find_if(f->timers.begin(), f->timers.end(), [&](const Timer& t) { return t.handler == h; });
    if (it == f->timers.end()) return vst3::kResultFalse;
    f->timers.erase(it);
    h->vtbl->release(h);
    return vst3::kResultOk;
  }

  static constexpr vst3::IPlugFrameVtbl table = {&query, &addRef, &release, &resizeView};
  static constexpr vst3::IRunLoopVtbl loopTable = {&loopQuery,     &loopAddRef,    &loopRelease,
                                                   &registerEvent, &unregisterEvent, &registerTimer,
                                                   &unregisterTimer};
  loopFace loop_;
};

}  // namespace pelmor::testing
