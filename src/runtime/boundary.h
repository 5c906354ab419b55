// The call boundary: every host call that needs the runtime enters through
// one of these entries. Each waits for module start-up, installs the
// fatal-error guard, looks the component up by id (no lock) and maps the
// runtime's answer to a VST3 result. The entry names are the names the guard
// prints. Guard kinds: "result" entries answer kResultFalse after a caught
// fatal error; "logging" entries answer their default (0, 0.0, null, or
// kResultOk for ComponentInitialize and AudioProcess).
//
// Files: boundary_factory.cpp (factory and instance management),
// boundary_component.cpp (IComponent), boundary_audio.cpp (IAudioProcessor),
// boundary_controller.cpp (IEditController), boundary_programs.cpp
// (IUnitInfo), boundary_midi.cpp (IMidiMapping), boundary_view.cpp
// (createView, IPlugView, IPlugViewContentScaleSupport, the timers' ticks).
#pragma once

#include <cstdint>

#include "runtime/view/handles.h"
#include "runtime/view/native_view.h"
#include "runtime/wrapper.h"
#include "vst3/controller.h"
#include "vst3/factory.h"
#include "vst3/processor.h"
#include "vst3/view.h"

namespace pelmor::runtime {

using vst3::int16;
using vst3::int32;
using vst3::tresult;
using vst3::uint32;

// Factory and instances.
tresult GetFactoryInfo(vst3::PFactoryInfo* info);                 // logging
int32 CountClasses();                                              // logging
tresult GetClassInfo(int32 index, vst3::PClassInfo* info);         // result
// Builds, for the class `cid` (16 bytes), the processor, the runtime
// component and its wrapper, and registers it; 0 when there is no such class
// or creation failed. The caller then builds the host-side object.
ComponentID CreateInstance(const char* cid);                       // logging
// Binds the host-side object to its component.
void SetComponentHandle(ComponentID id, void* handle);
// The last reference of the host-side object is gone: unregister, terminate.
void ReleaseComponent(ComponentID id);                             // logging

// IComponent.
tresult ComponentInitialize(ComponentID id, vst3::FUnknown* context);  // logging
tresult ComponentTerminate(ComponentID id);                            // result
tresult ComponentSetIoMode(ComponentID id, int32 mode);                // result
int32 ComponentGetBusCount(ComponentID id, int32 type, int32 dir);     // logging
tresult ComponentGetBusInfo(ComponentID id, int32 type, int32 dir, int32 index, vst3::BusInfo* bus);  // result
tresult ComponentActivateBus(ComponentID id, int32 type, int32 dir, int32 index, bool state);        // result
tresult ComponentSetActive(ComponentID id, bool state);                // result
tresult ComponentSetState(ComponentID id, vst3::IBStream* state);      // result
tresult ComponentGetState(ComponentID id, vst3::IBStream* state);      // result

// IAudioProcessor.
tresult AudioSetBusArrangements(ComponentID id, vst3::SpeakerArrangement* inputs, int32 numIns,
                                vst3::SpeakerArrangement* outputs, int32 numOuts);                    // result
tresult AudioGetBusArrangement(ComponentID id, int32 dir, int32 index, vst3::SpeakerArrangement* arr); // result
tresult AudioCanProcessSampleSize(ComponentID id, int32 size);         // result
uint32 AudioGetLatencySamples(ComponentID id);                         // logging
tresult AudioSetupProcessing(ComponentID id, vst3::ProcessSetup* setup);  // result
tresult AudioSetProcessing(ComponentID id, bool state);                // result
tresult AudioProcess(ComponentID id, vst3::ProcessData* data);         // logging
uint32 AudioGetTailSamples(ComponentID id);                            // logging

// IEditController.
tresult EditControllerSetComponentState(ComponentID id, vst3::IBStream* state);  // result
tresult EditControllerSetState(ComponentID id, vst3::IBStream* state);           // result
tresult EditControllerGetState(ComponentID id, vst3::IBStream* state);           // result
int32 EditControllerGetParameterCount(ComponentID id);                           // logging
tresult EditControllerGetParameterInfo(ComponentID id, int32 index, vst3::ParameterInfo* info);  // result
tresult EditControllerGetParamStringByValue(ComponentID id, vst3::ParamID param, double value,
                                            vst3::char16* text);                 // result
tresult EditControllerGetParamValueByString(ComponentID id, vst3::ParamID param, vst3::char16* text,
                                            double* value);                      // result
double EditControllerNormalizedParamToPlain(ComponentID id, vst3::ParamID param, double value);  // logging
double EditControllerPlainParamToNormalized(ComponentID id, vst3::ParamID param, double value);  // logging
double EditControllerGetParamNormalized(ComponentID id, vst3::ParamID param);    // logging
tresult EditControllerSetParamNormalized(ComponentID id, vst3::ParamID param, double value);  // result
tresult EditControllerSetComponentHandler(ComponentID id, vst3::IComponentHandler* handler);  // result
// Builds the editor of the component's processor and its view bridge for the
// host-side view object `native` (reached through `ops`); sets `*scalable`
// when the editor accepts content scaling. 0: no view.
ViewHandle EditControllerCreateView(ComponentID id, void* native, vst3::TBool* scalable,
                                    const nativeViewOps* ops);                   // logging

// IMidiMapping.
bool HasMIDIControllerMapping(ComponentID id);                                   // logging
tresult GetMIDIControllerAssignment(ComponentID id, int32 bus, int16 channel, int16 controller,
                                    vst3::ParamID* param);                       // result

// IUnitInfo (factory programs).
int32 FactoryProgramListCount(ComponentID id);                                   // logging
tresult FactoryProgramListInfo(ComponentID id, vst3::ProgramListInfo* info);     // result
tresult FactoryProgramName(ComponentID id, vst3::ProgramListID list, int32 program,
                           vst3::char16* name);                                 // result

// IPlugView and its timers, by view handle (runtime/view/handles.h).
void PlugViewDestroy(ViewHandle view);                                           // logging
tresult PlugViewSupportsPlatform(ViewHandle view, const char* type);             // result
tresult PlugViewAttach(ViewHandle view, void* parent, const char* type);         // result
tresult PlugViewRemove(ViewHandle view);                                         // result
tresult PlugViewGetSize(ViewHandle view, vst3::ViewRect* size);                  // result
tresult PlugViewResize(ViewHandle view, vst3::ViewRect* size);                   // result
tresult PlugViewCanResize(ViewHandle view);                                      // result
tresult PlugViewConstrainSize(ViewHandle view, vst3::ViewRect* rect);            // result
void PlugViewTimerTick(ViewHandle timer);                                        // logging
tresult PlugViewWheel(ViewHandle view, float distance);                          // result
tresult PlugViewKey(ViewHandle view, vst3::char16 key, int16 code, int16 modifiers, bool down);  // result
tresult PlugViewFocus(ViewHandle view, bool state);                              // result
tresult PlugViewScale(ViewHandle view, float factor);                            // result

}  // namespace pelmor::runtime
