/*
 * Builds, queries and frees the object behind one plug-in instance, and supplies the method table
 * of its IComponent face. Methods that have work to do pass it to the runtime under the object's
 * component id. Queries and reference counts from the other faces come back to the functions here,
 * so one count decides the lifetime of them all. createComponent starts that count at 1,
 * queryComponent and addRefComponent raise it, and releaseComponent tears the instance down when
 * it reaches 0.
 */
#include "bridge/component.h"

#include <new>

#include "bridge/faces.h"
#include "runtime/boundary.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

// This face sits at offset 0, so the pointer the host passes is the Component itself and a plain
// cast recovers it. The other faces need a stored pointer.
Component* self(void* p) { return static_cast<Component*>(p); }
runtime::ComponentID id(void* p) { return self(p)->componentID; }

tresult queryInterface(void* p, const char* iid, void** obj) { return queryComponent(self(p), iid, obj); }
uint32 addRef(void* p) { return addRefComponent(self(p)); }
uint32 release(void* p) { return releaseComponent(self(p)); }

tresult initialize(void* p, FUnknown* context) { return runtime::ComponentInitialize(id(p), context); }
tresult terminate(void* p) { return runtime::ComponentTerminate(id(p)); }
// Processor and controller are one object: there is no separate controller class.
tresult getControllerClassId(void*, char*) { return kNotImplemented; }
tresult setIoMode(void* p, IoMode mode) { return runtime::ComponentSetIoMode(id(p), mode); }
int32 getBusCount(void* p, MediaType type, BusDirection dir) { return runtime::ComponentGetBusCount(id(p), type, dir); }
tresult getBusInfo(void* p, MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
  return runtime::ComponentGetBusInfo(id(p), type, dir, index, bus);
}
tresult getRoutingInfo(void*, RoutingInfo*, RoutingInfo*) { return kNotImplemented; }
tresult activateBus(void* p, MediaType type, BusDirection dir, int32 index, TBool state) {
  return runtime::ComponentActivateBus(id(p), type, dir, index, lowByte(state));
}
tresult setActive(void* p, TBool state) { return runtime::ComponentSetActive(id(p), lowByte(state)); }
tresult setState(void* p, IBStream* state) { return runtime::ComponentSetState(id(p), state); }
tresult getState(void* p, IBStream* state) { return runtime::ComponentGetState(id(p), state); }

}  // namespace

// Filled by position, so the order must match IComponentVtbl. Entries of equal signature, such as
// setState and getState, would swap without a compile error.
const IComponentVtbl componentVtbl = {
    queryInterface, addRef,      release,        initialize, terminate, getControllerClassId, setIoMode,
    getBusCount,    getBusInfo,  getRoutingInfo, activateBus, setActive, setState,            getState,
};

Component* createComponent(runtime::ComponentID componentID) {
  auto* c = new (std::nothrow) Component;
  if (c == nullptr) return nullptr;
  c->lpVtbl = &componentVtbl;
  c->audioProcessor = {&audioProcessorVtbl, c};
  c->editController = {&editControllerVtbl, c};
  c->midiMapping = {{&midiMappingVtbl}, c};
  // The program face calls back through an FUnknown pointer, which works only while lpVtbl stays
  // the first member of Component.
  c->programs = {{&programsVtable}, reinterpret_cast<FUnknown*>(c), componentID};
  c->refCount.store(1, std::memory_order_release);
  c->componentID = componentID;
  return c;
}

tresult queryComponent(Component* c, const char* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  void* face = nullptr;
  if (iid == nullptr) {
    *obj = nullptr;
    return kInvalidArgument;
  }
  if (SameUid(iid, FUnknown::iid) || SameUid(iid, IPluginBase::iid) || SameUid(iid, IComponent::iid)) {
    face = c;
  } else if (SameUid(iid, IAudioProcessor::iid)) {
    face = &c->audioProcessor;
  } else if (SameUid(iid, IEditController::iid)) {
    face = &c->editController;
  } else if (SameUid(iid, IUnitInfo::iid)) {
    // Without factory programs the query ends in kNoInterface, so a host gets the unit face only
    // when there is a list to show.
    if (runtime::FactoryProgramListCount(c->componentID) != 0) face = &c->programs;
  } else if (SameUid(iid, IMidiMapping::iid)) {
    if (runtime::HasMIDIControllerMapping(c->componentID)) face = &c->midiMapping;
  }
  if (face == nullptr) {
    *obj = nullptr;
    return kNoInterface;
  }
  c->refCount.fetch_add(1, std::memory_order_relaxed);
  *obj = face;
  return kResultOk;
}

uint32 addRefComponent(Component* c) {
  return static_cast<uint32>(c->refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 releaseComponent(Component* c) {
  const int32_t n = c->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    // The runtime was given this object's address through SetComponentHandle, so its entry goes
    // first; deleting first would leave it with a dangling handle for a while.
    runtime::ReleaseComponent(c->componentID);
    delete c;
  }
  return static_cast<uint32>(n);
}

}  // namespace pelmor::bridge
