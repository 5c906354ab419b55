// The IEditController entries that are served so far: the component state
// and the retained component handler.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"

namespace pelmor::runtime {

using namespace vst3;


tresult EditControllerSetComponentState(ComponentID id, IBStream* state) {
  return withComponent("EditControllerSetComponentState", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    w.component().trace(plugin::HostCall{"IEditController.setComponentState"});
    return loadComponentState(w, state);
  });
}

tresult EditControllerSetComponentHandler(ComponentID id, IComponentHandler* handler) {
  return withComponent("EditControllerSetComponentHandler", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    w.component().trace(plugin::HostCall{"IEditController.setComponentHandler", {handler ? 1 : 0, 0, 0}});
    w.setComponentHandler(handler);
    return kResultOk;
  });
}

}  // namespace pelmor::runtime
