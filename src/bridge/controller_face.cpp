// The IEditController face.
#include "bridge/faces.h"
#include "bridge/view.h"
#include "runtime/boundary.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

// p points at the editController member inside Component, not at the start of the object, so the
// stored pointer must be followed; casting p straight to Component would read the wrong fields.
Component* owner(void* p) { return static_cast<EditControllerInterface*>(p)->component; }
runtime::ComponentID id(void* p) { return owner(p)->componentID; }

// Queries and counts act on the shared object. A host that holds only this face therefore keeps
// the whole Component alive, and asking for IComponent here gives the same address as asking on
// another face.
tresult queryInterface(void* p, const char* iid, void** obj) { return queryComponent(owner(p), iid, obj); }
uint32 addRef(void* p) { return addRefComponent(owner(p)); }
uint32 release(void* p) { return releaseComponent(owner(p)); }

// The plug-in is initialised once, through IComponent.initialize.
tresult initialize(void*, FUnknown*) { return kResultOk; }
// The runtime is terminated through IComponent.terminate, so a host that calls terminate on both
// faces ends the instance once, not twice.
tresult terminate(void*) { return kResultOk; }
tresult setComponentState(void* p, IBStream* state) { return runtime::EditControllerSetComponentState(id(p), state); }
// Controller state has its own runtime entries, separate from the ComponentSetState and
// ComponentGetState that serve the methods of the same name on IComponent.
tresult setState(void* p, IBStream* state) { return runtime::EditControllerSetState(id(p), state); }
tresult getState(void* p, IBStream* state) { return runtime::EditControllerGetState(id(p), state); }
int32 getParameterCount(void* p) { return runtime::EditControllerGetParameterCount(id(p)); }
tresult getParameterInfo(void* p, int32 index, ParameterInfo* info) {
  return runtime::EditControllerGetParameterInfo(id(p), index, info);
}
tresult getParamStringByValue(void* p, ParamID param, ParamValue value, char16* text) {
  return runtime::EditControllerGetParamStringByValue(id(p), param, value, text);
}
tresult getParamValueByString(void* p, ParamID param, TChar* text, ParamValue* value) {
  return runtime::EditControllerGetParamValueByString(id(p), param, text, value);
}
ParamValue normalizedParamToPlain(void* p, ParamID param, ParamValue value) {
  return runtime::EditControllerNormalizedParamToPlain(id(p), param, value);
}
ParamValue plainParamToNormalized(void* p, ParamID param, ParamValue value) {
  return runtime::EditControllerPlainParamToNormalized(id(p), param, value);
}
ParamValue getParamNormalized(void* p, ParamID param) { return runtime::EditControllerGetParamNormalized(id(p), param); }
tresult setParamNormalized(void* p, ParamID param, ParamValue value) {
  return runtime::EditControllerSetParamNormalized(id(p), param, value);
}
tresult setComponentHandler(void* p, IComponentHandler* handler) {
  return runtime::EditControllerSetComponentHandler(id(p), handler);
}
// Passes the object rather than its id, because the new view takes a component reference and keeps
// a pointer to this face.
IPlugView* createView(void* p, FIDString name) { return createPlugView(owner(p), name); }

}  // namespace

// The order must match IEditControllerVtbl. The three state methods share one signature, as do the
// two value conversions, so a swap among them would still compile.
const IEditControllerVtbl editControllerVtbl = {
    queryInterface,        addRef,                 release,                initialize,
    terminate,             setComponentState,      setState,               getState,
    getParameterCount,     getParameterInfo,       getParamStringByValue,  getParamValueByString,
    normalizedParamToPlain, plainParamToNormalized, getParamNormalized,    setParamNormalized,
    setComponentHandler,   createView,
};

}  // namespace pelmor::bridge
