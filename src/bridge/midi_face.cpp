// The IMidiMapping face.
#include "bridge/faces.h"
#include "runtime/boundary.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

// The host's pointer is the address of the midiMapping member, and the object is reached through
// the pointer stored beside it.
Component* owner(void* p) { return static_cast<MIDIMappingInterface*>(p)->component; }

tresult queryInterface(void* p, const char* iid, void** obj) { return queryComponent(owner(p), iid, obj); }
uint32 addRef(void* p) { return addRefComponent(owner(p)); }
uint32 release(void* p) { return releaseComponent(owner(p)); }

tresult getMidiControllerAssignment(void* p, int32 busIndex, int16 channel, CtrlNumber controller, ParamID* param) {
  // A missing output is refused before the runtime is asked. The remaining arguments pass through
  // unchanged, and the runtime's result goes back to the host as it is.
  if (param == nullptr) return kInvalidArgument;
  return runtime::GetMIDIControllerAssignment(owner(p)->componentID, busIndex, channel, controller, param);
}

}  // namespace

const IMidiMappingVtbl midiMappingVtbl = {queryInterface, addRef, release, getMidiControllerAssignment};

}  // namespace pelmor::bridge
