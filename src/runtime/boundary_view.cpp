// The editor-view entries. No editor view is built yet: createView answers
// "no view", so no view handle is ever live and every view entry answers as
// for an unknown handle.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"

namespace pelmor::runtime {

using namespace vst3;

IPlugView* EditControllerCreateView(ComponentID id, const char*) {
  return withComponent("EditControllerCreateView", id, static_cast<IPlugView*>(nullptr),
                       static_cast<IPlugView*>(nullptr), [](componentWrapper& w) -> IPlugView* {
                         w.component().trace(plugin::HostCall{"IEditController.createView"});
                         return nullptr;
                       });
}

void PlugViewDestroy(ViewHandle) {}
tresult PlugViewSupportsPlatform(ViewHandle, const char*) { return kNotImplemented; }
tresult PlugViewAttach(ViewHandle, void*, const char*) { return kNotImplemented; }
tresult PlugViewRemove(ViewHandle) { return kNotImplemented; }
tresult PlugViewGetSize(ViewHandle, ViewRect*) { return kNotImplemented; }
tresult PlugViewResize(ViewHandle, ViewRect*) { return kNotImplemented; }
tresult PlugViewCanResize(ViewHandle) { return kNotImplemented; }
tresult PlugViewConstrainSize(ViewHandle, ViewRect*) { return kNotImplemented; }
void PlugViewTimerTick(ViewHandle) {}
tresult PlugViewWheel(ViewHandle, float) { return kNotImplemented; }
tresult PlugViewKey(ViewHandle, char16, int16, int16, bool) { return kNotImplemented; }
tresult PlugViewFocus(ViewHandle, bool) { return kNotImplemented; }
tresult PlugViewScale(ViewHandle, float) { return kNotImplemented; }

}  // namespace pelmor::runtime
