// The call boundary: every host call that needs the runtime enters through
// one of these entries. Each waits for module start-up, installs the
// fatal-error guard, looks the component up by id (no lock) and maps the
// runtime's answer to a VST3 result. The entry names are the names the guard
// prints. Guard kinds: "result" entries answer kResultFalse after a caught
// fatal error; "logging" entries answer their default (0, 0.0, null, or
// kResultOk for ComponentInitialize and AudioProcess).
//
// Each entry is tagged with the threads that may call it: [ui-thread] the
// host's user-interface thread (the one running its run loop), which makes
// the lifecycle, state, controller and view calls and delivers the timer
// ticks; [audio-thread] the host's audio thread; [any-thread] any host
// thread, also concurrently with the others.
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
#include "vst3/plugin_factory.h"
#include "vst3/audio_processor.h"
#include "vst3/view.h"

namespace pelmor::runtime {

using vst3::int16;
using vst3::int32;
using vst3::tresult;
using vst3::uint32;

// Factory and instances. The factory entries read the registration made at
// start-up; the registry serialises its writers (CreateInstance,
// ReleaseComponent), and a host may drop its last reference on any thread.
tresult GetFactoryInfo(vst3::PFactoryInfo* info);                  // logging [any-thread]
int32 CountClasses();                                               // logging [any-thread]
tresult GetClassInfo(int32 index, vst3::PClassInfo* info);          // result [any-thread]
// Builds, for the class `cid` (16 bytes), the processor, the runtime
// component and its wrapper, and registers it; 0 when there is no such class
// or creation failed. The caller then builds the host-side object.
ComponentID CreateInstance(const char* cid);                        // logging [any-thread]
// Binds the host-side object to its component (on CreateInstance's thread).
void SetComponentHandle(ComponentID id, void* handle);              // [any-thread]
// The last reference of the host-side object is gone: unregister, terminate.
void ReleaseComponent(ComponentID id);                              // logging [any-thread]

// IComponent.
tresult ComponentInitialize(ComponentID id, vst3::FUnknown* context);    // logging [ui-thread]
tresult ComponentTerminate(ComponentID id);                              // result [ui-thread]
tresult ComponentSetIoMode(ComponentID id, int32 mode);                  // result [ui-thread]
int32 ComponentGetBusCount(ComponentID id, int32 type, int32 dir);       // logging [ui-thread]
tresult ComponentGetBusInfo(ComponentID id, int32 type, int32 dir, int32 index,
                            vst3::BusInfo* bus);                         // result [ui-thread]
tresult ComponentActivateBus(ComponentID id, int32 type, int32 dir, int32 index,
                             bool state);                                // result [ui-thread]
tresult ComponentSetActive(ComponentID id, bool state);                  // result [ui-thread]
tresult ComponentSetState(ComponentID id, vst3::IBStream* state);        // result [ui-thread]
tresult ComponentGetState(ComponentID id, vst3::IBStream* state);        // result [ui-thread]

// IAudioProcessor. A host may switch processing from its audio thread as
// well: AudioSetProcessing only flips atomic flags (a processor's own
// SetProcessing must then be real-time safe).
tresult AudioSetBusArrangements(ComponentID id, vst3::SpeakerArrangement* inputs, int32 numIns,
                                vst3::SpeakerArrangement* outputs, int32 numOuts);  // result [ui-thread]
tresult AudioGetBusArrangement(ComponentID id, int32 dir, int32 index,
                               vst3::SpeakerArrangement* arr);           // result [ui-thread]
tresult AudioCanProcessSampleSize(ComponentID id, int32 size);           // result [ui-thread]
uint32 AudioGetLatencySamples(ComponentID id);                           // logging [ui-thread]
tresult AudioSetupProcessing(ComponentID id, vst3::ProcessSetup* setup); // result [ui-thread]
tresult AudioSetProcessing(ComponentID id, bool state);                  // result [any-thread]
// Never takes the component's lock; allocates nothing in the steady state.
tresult AudioProcess(ComponentID id, vst3::ProcessData* data);           // logging [audio-thread]
uint32 AudioGetTailSamples(ComponentID id);                              // logging [ui-thread]

// IEditController. getParamNormalized and setParamNormalized also run the
// host announcement step (componentWrapper::announceToHost).
tresult EditControllerSetComponentState(ComponentID id, vst3::IBStream* state);  // result [ui-thread]
tresult EditControllerSetState(ComponentID id, vst3::IBStream* state);           // result [ui-thread]
tresult EditControllerGetState(ComponentID id, vst3::IBStream* state);           // result [ui-thread]
int32 EditControllerGetParameterCount(ComponentID id);                           // logging [ui-thread]
tresult EditControllerGetParameterInfo(ComponentID id, int32 index,
                                       vst3::ParameterInfo* info);               // result [ui-thread]
tresult EditControllerGetParamStringByValue(ComponentID id, vst3::ParamID param, double value,
                                            vst3::char16* text);                 // result [ui-thread]
tresult EditControllerGetParamValueByString(ComponentID id, vst3::ParamID param, vst3::char16* text,
                                            double* value);                      // result [ui-thread]
double EditControllerNormalizedParamToPlain(ComponentID id, vst3::ParamID param,
                                            double value);                       // logging [ui-thread]
double EditControllerPlainParamToNormalized(ComponentID id, vst3::ParamID param,
                                            double value);                       // logging [ui-thread]
double EditControllerGetParamNormalized(ComponentID id, vst3::ParamID param);    // logging [ui-thread]
tresult EditControllerSetParamNormalized(ComponentID id, vst3::ParamID param,
                                         double value);                          // result [ui-thread]
tresult EditControllerSetComponentHandler(ComponentID id,
                                          vst3::IComponentHandler* handler);     // result [ui-thread]
// Builds the editor of the component's processor and its view bridge for the
// host-side view object `native` (reached through `ops`); sets `*scalable`
// when the editor accepts content scaling. 0: no view.
ViewHandle EditControllerCreateView(ComponentID id, void* native, vst3::TBool* scalable,
                                    const nativeViewOps* ops);                   // logging [ui-thread]

// IMidiMapping. HasMIDIControllerMapping also answers queryInterface, which
// any thread may call; it reads what instance creation fixed.
bool HasMIDIControllerMapping(ComponentID id);                                   // logging [any-thread]
tresult GetMIDIControllerAssignment(ComponentID id, int32 bus, int16 channel, int16 controller,
                                    vst3::ParamID* param);                       // result [ui-thread]

// IUnitInfo (factory programs). FactoryProgramListCount also answers
// queryInterface, as HasMIDIControllerMapping does.
int32 FactoryProgramListCount(ComponentID id);                                   // logging [any-thread]
tresult FactoryProgramListInfo(ComponentID id, vst3::ProgramListInfo* info);     // result [ui-thread]
tresult FactoryProgramName(ComponentID id, vst3::ProgramListID list, int32 program,
                           vst3::char16* name);                                 // result [ui-thread]

// IPlugView and its timers, by view handle (runtime/view/handles.h). The
// view's last reference may go on any thread; a view still attached then is
// closed there, which is the user-interface thread's work, so hosts remove
// a view before they let it go elsewhere.
void PlugViewDestroy(ViewHandle view);                                           // logging [any-thread]
tresult PlugViewSupportsPlatform(ViewHandle view, const char* type);             // result [ui-thread]
tresult PlugViewAttach(ViewHandle view, void* parent, const char* type);         // result [ui-thread]
tresult PlugViewRemove(ViewHandle view);                                         // result [ui-thread]
tresult PlugViewGetSize(ViewHandle view, vst3::ViewRect* size);                  // result [ui-thread]
tresult PlugViewResize(ViewHandle view, vst3::ViewRect* size);                   // result [ui-thread]
tresult PlugViewCanResize(ViewHandle view);                                      // result [ui-thread]
tresult PlugViewConstrainSize(ViewHandle view, vst3::ViewRect* rect);            // result [ui-thread]
void PlugViewTimerTick(ViewHandle timer);                                        // logging [ui-thread]
tresult PlugViewWheel(ViewHandle view, float distance);                          // result [ui-thread]
tresult PlugViewKey(ViewHandle view, vst3::char16 key, int16 code, int16 modifiers,
                    bool down);                                                  // result [ui-thread]
tresult PlugViewFocus(ViewHandle view, bool state);                              // result [ui-thread]
tresult PlugViewScale(ViewHandle view, float factor);                            // result [ui-thread]

}  // namespace pelmor::runtime
