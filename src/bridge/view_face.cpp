// The PlugView object: IPlugView and IPlugViewContentScaleSupport.
#include <cstring>
#include <new>

#include "bridge/faces.h"
#include "bridge/view.h"
#include "runtime/boundary.h"
#include "runtime/host.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

PlugView* self(void* p) { return static_cast<PlugView*>(p); }
runtime::ViewHandle handle(void* p) { return self(p)->viewHandle; }

uint32 addRefView(PlugView* v) { return v->references.fetch_add(1, std::memory_order_relaxed) + 1; }

// The runtime view is destroyed first, while the PlugView it was given still exists.
uint32 releaseView(PlugView* v) {
  const uint32 n = v->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    runtime::PlugViewDestroy(v->viewHandle);
    runtime::host::release(v->frame);
    // Copied out because v is deleted before it is used. It points into the Component, so the
    // component reference is dropped last: that release may free the memory owner points to.
    EditControllerInterface* owner = v->owner;
    delete v;
    releaseComponent(owner->component);
  }
  return n;
}

// Serves both view faces, so they share one count and one identity. The output is cleared before
// the other checks, which leaves null behind on each later failure.
tresult queryView(PlugView* v, const char* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr) return kInvalidArgument;
  void* face = nullptr;
  if (SameUid(iid, FUnknown::iid) || SameUid(iid, IPlugView::iid)) {
    face = v;
  } else if (SameUid(iid, IPlugViewContentScaleSupport::iid) && v->scalable) {
    face = &v->scale;
  }
  if (face == nullptr) return kNoInterface;
  addRefView(v);
  *obj = face;
  return kResultOk;
}

tresult queryInterface(void* p, const char* iid, void** obj) { return queryView(self(p), iid, obj); }
uint32 addRef(void* p) { return addRefView(self(p)); }
uint32 release(void* p) { return releaseView(self(p)); }

tresult isPlatformTypeSupported(void* p, FIDString type) { return runtime::PlugViewSupportsPlatform(handle(p), type); }
tresult attached(void* p, void* parent, FIDString type) { return runtime::PlugViewAttach(handle(p), parent, type); }
tresult removed(void* p) { return runtime::PlugViewRemove(handle(p)); }
tresult onWheel(void* p, float distance) { return runtime::PlugViewWheel(handle(p), distance); }
tresult onKeyDown(void* p, char16 key, int16 code, int16 modifiers) {
  return runtime::PlugViewKey(handle(p), key, code, modifiers, true);
}
tresult onKeyUp(void* p, char16 key, int16 code, int16 modifiers) {
  return runtime::PlugViewKey(handle(p), key, code, modifiers, false);
}
tresult getSize(void* p, ViewRect* size) { return runtime::PlugViewGetSize(handle(p), size); }
tresult onSize(void* p, ViewRect* size) { return runtime::PlugViewResize(handle(p), size); }
// Only the low byte of state counts, and a nonzero value such as 2 becomes true.
tresult onFocus(void* p, TBool state) { return runtime::PlugViewFocus(handle(p), lowByte(state)); }
tresult setFrame(void* p, IPlugFrame* frame) {
  PlugView* v = self(p);
  // Setting the same frame again changes no counts.
  if (frame == v->frame) return kResultOk;
  // The new frame is retained and stored before the old one is released, so a call that comes back
  // during that release already sees the new frame. A null frame detaches the view from its host
  // frame.
  runtime::host::addRef(frame);
  IPlugFrame* previous = v->frame;
  v->frame = frame;
  runtime::host::release(previous);
  return kResultOk;
}
tresult canResize(void* p) { return runtime::PlugViewCanResize(handle(p)); }
tresult checkSizeConstraint(void* p, ViewRect* rect) { return runtime::PlugViewConstrainSize(handle(p), rect); }

// Here p is the address of the scale member, so the view is reached through the pointer stored in
// it.
PlugView* scaleOwner(void* p) { return static_cast<ViewScale*>(p)->view; }
tresult scaleQueryInterface(void* p, const char* iid, void** obj) { return queryView(scaleOwner(p), iid, obj); }
uint32 scaleAddRef(void* p) { return addRefView(scaleOwner(p)); }
uint32 scaleRelease(void* p) { return releaseView(scaleOwner(p)); }
tresult setContentScaleFactor(void* p, ScaleFactor factor) {
  return runtime::PlugViewScale(scaleOwner(p)->viewHandle, factor);
}

// Called by the runtime through viewOps; native is the PlugView that createPlugView passed along
// with that table.
tresult resizeView(void* native, ViewRect* rect) {
  PlugView* v = self(native);
  IPlugFrame* frame = v->frame;
  if (!runtime::host::hasSlot(frame, &IPlugFrameVtbl::resizeView)) return kResultFalse;
  // The host may answer by calling back into the view, replacing the frame or releasing the view.
  // The two extra references, and the local copy of the frame pointer, keep both objects usable
  // until the call returns.
  runtime::host::addRef(frame);
  addRefView(v);
  const tresult result = frame->vtbl->resizeView(frame, reinterpret_cast<IPlugView*>(v), rect);
  releaseView(v);
  runtime::host::release(frame);
  return result;
}

void* startTimer(void* native, runtime::ViewHandle tick, uint64_t milliseconds) {
  return startViewTimer(self(native), tick, milliseconds);
}

}  // namespace

const IPlugViewVtbl plugViewVtbl = {
    queryInterface, addRef,  release, isPlatformTypeSupported, attached,  removed,   onWheel,
    onKeyDown,      onKeyUp, getSize, onSize,                  onFocus,   setFrame,  canResize,
    checkSizeConstraint,
};

const IPlugViewContentScaleSupportVtbl viewScaleVtbl = {scaleQueryInterface, scaleAddRef, scaleRelease,
                                                        setContentScaleFactor};

// The last entry takes the timer that startTimer returned, not the view.
const runtime::nativeViewOps viewOps = {resizeView, startTimer, stopViewTimer};

IPlugView* createPlugView(Component* owner, FIDString name) {
  if (name == nullptr || std::strcmp(name, kEditorViewType) != 0) return nullptr;
  // The braces zero the members, so frame starts as null and scalable as 0.
  auto* v = new (std::nothrow) PlugView{};
  if (v == nullptr) return nullptr;
  const runtime::ViewHandle h = runtime::EditControllerCreateView(owner->componentID, v, &v->scalable, &viewOps);
  if (h == 0) {
    // Plain delete, not releaseView: there is no runtime view to destroy and no component
    // reference has been taken yet.
    delete v;
    return nullptr;
  }
  v->iface = &plugViewVtbl;
  v->scale = {&viewScaleVtbl, v};
  v->references.store(1, std::memory_order_release);
  v->viewHandle = h;
  v->owner = &owner->editController;
  // Matches the releaseComponent in releaseView, and keeps the component alive even if the host
  // drops its own references before closing the editor.
  addRefComponent(owner);
  return reinterpret_cast<IPlugView*>(v);
}

}  // namespace pelmor::bridge
