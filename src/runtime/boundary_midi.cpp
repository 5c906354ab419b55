// MIDI controller mapping entries of the IMidiMapping face.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"

namespace pelmor::runtime {

using namespace vst3;

// Tells the host whether a component maps MIDI controllers to parameters, and which parameter a
// given bus, channel and controller lead to.
bool HasMIDIControllerMapping(ComponentID id) {
  return withComponent("HasMIDIControllerMapping", id, false, false,
                       [](componentWrapper& w) { return w.component().hasMIDIControllerMapping(); });
}

tresult GetMIDIControllerAssignment(ComponentID id, int32 bus, int16 channel, int16 controller, ParamID* param) {
  return withComponent("GetMIDIControllerAssignment", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    if (param == nullptr) return kResultFalse;
    core::Result<uint32_t> mapped = w.component().midiControllerAssignment(bus, channel, controller);
    // A controller without a mapping answers kResultFalse and leaves *param untouched; it is
    // written only on success.
    if (!mapped) return kResultFalse;
    *param = *mapped;
    return kResultOk;
  });
}

}  // namespace pelmor::runtime
