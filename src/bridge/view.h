// The editor's host-side objects: the PlugView with its IPlugView and
// IPlugViewContentScaleSupport faces sharing one reference count, and the
// PlugViewTimer objects registered with the host's run loop. Each holds only
// a view handle; every method forwards to the view boundary entries.
#pragma once

#include <atomic>
#include <cstdint>

#include "bridge/component.h"
#include "runtime/view/native_view.h"
#include "vst3/view.h"

namespace pelmor::bridge {

struct PlugView;

struct ViewScale {
  const vst3::IPlugViewContentScaleSupportVtbl* iface;
  PlugView* view;
};

struct PlugView {
  const vst3::IPlugViewVtbl* iface;  // the IPlugView face; the object's identity
  ViewScale scale;
  std::atomic<uint32_t> references;
  runtime::ViewHandle viewHandle;  // never 0
  EditControllerInterface* owner;  // holds one component reference while the view lives
  vst3::IPlugFrame* frame;         // retained; null until setFrame
  vst3::TBool scalable;
};

struct PlugViewTimer {
  const vst3::ITimerHandlerVtbl* iface;
  vst3::IRunLoop* loop;  // retained
  std::atomic<uint32_t> references;
  runtime::ViewHandle id;  // the tick function; 0 once stopped
};

// IEditController.createView: a view for "editor" when the processor has an
// editor, else null.
vst3::IPlugView* createPlugView(Component* owner, vst3::FIDString name);

// How the runtime reaches these objects (resize requests and timers).
extern const runtime::nativeViewOps viewOps;

extern const vst3::IPlugViewVtbl plugViewVtbl;                         // view_face.cpp
extern const vst3::IPlugViewContentScaleSupportVtbl viewScaleVtbl;     // view_face.cpp
extern const vst3::ITimerHandlerVtbl timerVtbl;                        // timer_face.cpp

// Timer objects (timer_face.cpp): registered with the frame's run loop, or null.
void* startViewTimer(PlugView* view, runtime::ViewHandle tick, uint64_t milliseconds);
void stopViewTimer(void* timer);

}  // namespace pelmor::bridge
