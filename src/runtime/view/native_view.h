// What the runtime needs from the host-side view object (the bridge layer
// owns its layout): resize requests through the host's IPlugFrame and timers
// through the frame's IRunLoop. `native` is that object.
#pragma once

#include <cstdint>

#include "runtime/view/handles.h"
#include "vst3/view.h"

namespace pelmor::runtime {

struct nativeViewOps {
  // IPlugFrame.resizeView(view, rect), holding a reference on the frame and
  // on the view for the call; kResultFalse when the host set no frame.
  vst3::tresult (*resizeView)(void* native, vst3::ViewRect* rect);
  // A host timer that calls PlugViewTimerTick(tick) every `milliseconds`:
  // the frame's IRunLoop registers a new timer object. Null when there is no
  // frame, no run loop, or the run loop refuses; nothing is left behind then.
  void* (*startTimer)(void* native, ViewHandle tick, uint64_t milliseconds);
  // Unregisters a timer from startTimer and releases it; its ticks stop.
  void (*stopTimer)(void* timer);
};

}  // namespace pelmor::runtime
