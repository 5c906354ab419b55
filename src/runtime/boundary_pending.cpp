// Entries of the edit controller, factory programs, MIDI controller mapping
// and editor views that are not served yet. Each already waits for start-up,
// guards and looks its component up; a live component gets kNotImplemented
// (or the entry's neutral value), a missing one the entry's absent answer.
// Replace a body here when its feature is built.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"

namespace pelmor::runtime {

using namespace vst3;

namespace {

// Gives placeholder answers for features that have no implementation behind them here. The status
// entries that take a component id share this one callback, which ignores the wrapper it is given,
// while entries that return a number, flag or pointer use a small lambda with a neutral value.
// Host arguments are left unnamed and output buffers are never written, so a caller must go by the
// return value. The view entries at the end take no component and answer directly.
tresult notImplemented(componentWrapper&) { return kNotImplemented; }

}  // namespace

// Edit controller.
tresult EditControllerSetState(ComponentID id, IBStream*) {
  // The stream is neither read nor moved, so the host's position in it stays as it was.
  return withComponent("EditControllerSetState", id, kResultFalse, kResultFalse, notImplemented);
}
tresult EditControllerGetState(ComponentID id, IBStream*) {
  return withComponent("EditControllerGetState", id, kResultFalse, kResultFalse, notImplemented);
}
int32 EditControllerGetParameterCount(ComponentID id) {
  // A count of 0 tells the host that there are no parameters to ask about, which fits the refusal
  // from EditControllerGetParameterInfo.
  return withComponent("EditControllerGetParameterCount", id, 0, 0, [](componentWrapper&) { return 0; });
}
tresult EditControllerGetParameterInfo(ComponentID id, int32, ParameterInfo*) {
  return withComponent("EditControllerGetParameterInfo", id, kResultFalse, kResultFalse, notImplemented);
}
tresult EditControllerGetParamStringByValue(ComponentID id, ParamID, double, char16*) {
  return withComponent("EditControllerGetParamStringByValue", id, kResultFalse, kResultFalse, notImplemented);
}
tresult EditControllerGetParamValueByString(ComponentID id, ParamID, char16*, double*) {
  return withComponent("EditControllerGetParamValueByString", id, kResultFalse, kResultFalse, notImplemented);
}
double EditControllerNormalizedParamToPlain(ComponentID id, ParamID, double value) {
  // Both conversions act as the identity, with or without a live component: 0.25 comes back as
  // 0.25. Only a caught fatal error gives 0.0.
  return withComponent("EditControllerNormalizedParamToPlain", id, value, 0.0,
                       [&](componentWrapper&) { return value; });
}
double EditControllerPlainParamToNormalized(ComponentID id, ParamID, double value) {
  return withComponent("EditControllerPlainParamToNormalized", id, value, 0.0,
                       [&](componentWrapper&) { return value; });
}
double EditControllerGetParamNormalized(ComponentID id, ParamID) {
  // All outcomes give 0.0, so the value says nothing about whether the component exists.
  return withComponent("EditControllerGetParamNormalized", id, 0.0, 0.0, [](componentWrapper&) { return 0.0; });
}
tresult EditControllerSetParamNormalized(ComponentID id, ParamID, double) {
  return withComponent("EditControllerSetParamNormalized", id, kResultFalse, kResultFalse, notImplemented);
}
IPlugView* EditControllerCreateView(ComponentID id, const char*) {
  // The casts are needed because withComponent deduces its return type from these two arguments,
  // and a bare nullptr would make it std::nullptr_t instead of IPlugView*.
  return withComponent("EditControllerCreateView", id, static_cast<IPlugView*>(nullptr),
                       static_cast<IPlugView*>(nullptr), [](componentWrapper&) -> IPlugView* { return nullptr; });
}

// MIDI controller mapping.
bool HasMIDIControllerMapping(ComponentID id) {
  // False agrees with GetMIDIControllerAssignment below, which never supplies a parameter.
  return withComponent("HasMIDIControllerMapping", id, false, false, [](componentWrapper&) { return false; });
}
tresult GetMIDIControllerAssignment(ComponentID id, int32, int16, int16, ParamID*) {
  return withComponent("GetMIDIControllerAssignment", id, kResultFalse, kResultFalse, notImplemented);
}

// Factory programs (IUnitInfo).
int32 FactoryProgramListCount(ComponentID id) {
  // No program list is reported, so a host that goes by the count has no reason to ask for list
  // details or names.
  return withComponent("FactoryProgramListCount", id, 0, 0, [](componentWrapper&) { return 0; });
}
tresult FactoryProgramListInfo(ComponentID id, ProgramListInfo*) {
  return withComponent("FactoryProgramListInfo", id, kResultFalse, kResultFalse, notImplemented);
}
tresult FactoryProgramName(ComponentID id, int32, char16*) {
  return withComponent("FactoryProgramName", id, kResultFalse, kResultFalse, notImplemented);
}

// Editor views: no view is ever created yet, so no handle is live.
void PlugViewDestroy(ViewHandle) {}
// From here on the handle is not looked up, and neither the start-up wait nor the guard is used,
// because these bodies touch no runtime state. A body that does real work needs both.
tresult PlugViewSupportsPlatform(ViewHandle, const char*) { return kNotImplemented; }
tresult PlugViewAttach(ViewHandle, void*, const char*) { return kNotImplemented; }
tresult PlugViewRemove(ViewHandle) { return kNotImplemented; }
tresult PlugViewGetSize(ViewHandle, ViewRect*) { return kNotImplemented; }
tresult PlugViewResize(ViewHandle, ViewRect*) { return kNotImplemented; }
tresult PlugViewCanResize(ViewHandle) { return kNotImplemented; }
tresult PlugViewConstrainSize(ViewHandle, ViewRect*) { return kNotImplemented; }
// A tick has no status to return, so it is simply dropped.
void PlugViewTimerTick(ViewHandle) {}
tresult PlugViewWheel(ViewHandle, float) { return kNotImplemented; }
tresult PlugViewKey(ViewHandle, char16, int16, int16, bool) { return kNotImplemented; }
tresult PlugViewFocus(ViewHandle, bool) { return kNotImplemented; }
tresult PlugViewScale(ViewHandle, float) { return kNotImplemented; }

}  // namespace pelmor::runtime
