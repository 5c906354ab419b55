// The editor-view entries: createView builds the view bridge; every IPlugView
// method and every timer tick reaches it by handle.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"
#include "runtime/view/view_bridge.h"

namespace pelmor::runtime {

using namespace vst3;

namespace {

// Waits for start-up, guards, and runs fn(bridge) on the live bridge of
// `view`; a handle that is not live is a fatal error, answered as one.
template <class R, class F>
R withView(std::string_view entry, ViewHandle view, R onPanic, F&& fn) noexcept {
  // A view call has no separate answer for a failed start-up, so it shares the value used for a
  // caught fatal error.
  if (!EnsureStartup()) return onPanic;
  return Guarded(entry, onPanic, [&]() -> R {
    // The local shared_ptr keeps the bridge alive until fn returns, even if the handle is deleted
    // during the call, as PlugViewDestroy does. The lookup has to stay inside the guard, since a
    // dead handle is fatal there.
    const std::shared_ptr<editorViewBridge> bridge = lookupView(view);
    return fn(*bridge);
  });
}

}  // namespace

ViewHandle EditControllerCreateView(ComponentID id, void* native, TBool* scalable, const nativeViewOps* ops) {
  return withComponent("EditControllerCreateView", id, ViewHandle{0}, ViewHandle{0},
                       [&](componentWrapper& w) -> ViewHandle {
                         componentImpl& c = w.component();
                         c.trace(plugin::HostCall{"IEditController.createView"});
                         plugin::EditorProvider* provider = c.editorProvider();
                         // Handle 0 means that no view was made, either because the processor has
                         // no editor or because the native operations are absent.
                         if (provider == nullptr || ops == nullptr) return 0;
                         // The bridge receives a plain pointer to the component, which the
                         // component registry continues to own.
                         auto bridge = std::make_shared<editorViewBridge>(&c, ops);
                         // If the editor cannot be set, the bridge is dropped here before any
                         // handle exists, so nothing is left to destroy.
                         if (bridge->setView(provider->CreateEditor(bridge->context(w)))) return 0;
                         // Asked only once the view is set, and written as 1 or 0. On the earlier
                         // failure returns *scalable keeps its old value.
                         if (scalable != nullptr) *scalable = bridge->scalable() ? 1 : 0;
                         bridge->setNative(native);
                         // The handle is made last, so a lookup can only find a bridge that
                         // already has its view and native object.
                         return newViewHandle(std::move(bridge));
                       });
}

void PlugViewDestroy(ViewHandle view) {
  withView("PlugViewDestroy", view, 0, [&](editorViewBridge& b) {
    // The destructor deletes the handle on the way out of the lambda, after destroy() has run and
    // also if destroy() throws. The handle is therefore still live during destroy(), and cannot be
    // left behind by a failure in it.
    struct forget {
      ViewHandle handle;
      ~forget() { deleteHandle(handle); }
    } f{view};
    b.destroy();
    return 0;
  });
}

tresult PlugViewSupportsPlatform(ViewHandle view, const char* type) {
  return withView("PlugViewSupportsPlatform", view, kResultFalse,
                  [&](editorViewBridge& b) { return b.supportsPlatform(type); });
}

tresult PlugViewAttach(ViewHandle view, void* parent, const char* type) {
  return withView("PlugViewAttach", view, kResultFalse, [&](editorViewBridge& b) { return b.attach(parent, type); });
}

tresult PlugViewRemove(ViewHandle view) {
  return withView("PlugViewRemove", view, kResultFalse, [](editorViewBridge& b) { return b.remove(); });
}

tresult PlugViewGetSize(ViewHandle view, ViewRect* size) {
  return withView("PlugViewGetSize", view, kResultFalse, [&](editorViewBridge& b) { return b.getSize(size); });
}

tresult PlugViewResize(ViewHandle view, ViewRect* size) {
  // The host's new size reaches the bridge as onSize; the pointer is passed on as received.
  return withView("PlugViewResize", view, kResultFalse, [&](editorViewBridge& b) { return b.onSize(size); });
}

tresult PlugViewCanResize(ViewHandle view) {
  return withView("PlugViewCanResize", view, kResultFalse, [](editorViewBridge& b) { return b.canResize(); });
}

tresult PlugViewConstrainSize(ViewHandle view, ViewRect* rect) {
  // The bridge gets the host's own rectangle, not a copy.
  return withView("PlugViewConstrainSize", view, kResultFalse,
                  [&](editorViewBridge& b) { return b.checkSizeConstraint(rect); });
}

void PlugViewTimerTick(ViewHandle timer) {
  // With no status to return, a tick that comes after a failed start-up is dropped silently.
  if (!EnsureStartup()) return;
  GuardedVoid("PlugViewTimerTick", [&] {
    // Ticks are looked up apart from views and call a stored function instead of a bridge. Holding
    // the shared_ptr keeps that function alive while it runs, even if the tick removes its own
    // timer.
    const std::shared_ptr<const tickFunction> tick = lookupTick(timer);
    (*tick)();
  });
}

tresult PlugViewWheel(ViewHandle view, float distance) {
  return withView("PlugViewWheel", view, kResultFalse, [&](editorViewBridge& b) { return b.onWheel(distance); });
}

tresult PlugViewKey(ViewHandle view, char16 key, int16 code, int16 modifiers, bool down) {
  return withView("PlugViewKey", view, kResultFalse,
                  [&](editorViewBridge& b) { return b.onKey(key, code, modifiers, down); });
}

tresult PlugViewFocus(ViewHandle view, bool state) {
  return withView("PlugViewFocus", view, kResultFalse, [&](editorViewBridge& b) { return b.onFocus(state); });
}

tresult PlugViewScale(ViewHandle view, float factor) {
  return withView("PlugViewScale", view, kResultFalse,
                  [&](editorViewBridge& b) { return b.setContentScaleFactor(factor); });
}

}  // namespace pelmor::runtime
