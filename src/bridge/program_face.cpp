// The IUnitInfo face: one root unit with the component's factory program
// list. It reaches the object through `owner`.
#include <cstring>

#include "bridge/faces.h"
#include "runtime/boundary.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

// The cast works because iface is the first member. The component id is stored in the face itself,
// so the data methods below need not go through the owner.
ProgramInfoInterface* face(void* p) { return reinterpret_cast<ProgramInfoInterface*>(p); }
FUnknown* owner(void* p) { return face(p)->owner; }

// Goes through the owner's method table with the owner as the object, which ends in
// queryComponent. Passing p instead would make the IComponent methods treat this member as a
// Component.
tresult queryInterface(void* p, const char* iid, void** obj) {
  return owner(p)->vtbl->queryInterface(owner(p), iid, obj);
}
uint32 addRef(void* p) { return owner(p)->vtbl->addRef(owner(p)); }
uint32 release(void* p) { return owner(p)->vtbl->release(owner(p)); }

// One root unit that holds the one program list.
int32 getUnitCount(void*) { return 1; }
tresult getUnitInfo(void* p, int32 index, UnitInfo* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  ProgramListInfo list{};
  // The list is fetched into a local first, so a failure leaves the host's info untouched.
  if (runtime::FactoryProgramListInfo(face(p)->componentID, &list) != kResultOk) return kResultFalse;
  std::memset(info, 0, sizeof *info);
  info->id = kRootUnitId;
  info->parentUnitId = kNoParentUnitId;
  // Copies as many bytes as the target array has, so list.name must be at least as large as
  // info->name.
  std::memcpy(info->name, list.name, sizeof info->name);
  // Links the root unit to its list; this is the id a host passes back as the list argument of
  // getProgramName.
  info->programListId = list.id;
  return kResultOk;
}
int32 getProgramListCount(void* p) { return runtime::FactoryProgramListCount(face(p)->componentID); }
tresult getProgramListInfo(void* p, int32 index, ProgramListInfo* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  return runtime::FactoryProgramListInfo(face(p)->componentID, info);
}
tresult getProgramName(void* p, ProgramListID list, int32 program, char16* name) {
  if (name == nullptr) return kInvalidArgument;
  return runtime::FactoryProgramName(face(p)->componentID, list, program, name);
}
tresult getProgramInfo(void*, ProgramListID, int32, CString, char16*) { return kResultFalse; }
tresult hasProgramPitchNames(void*, ProgramListID, int32) { return kResultFalse; }
tresult getProgramPitchName(void*, ProgramListID, int32, int16, char16*) { return kResultFalse; }
UnitID getSelectedUnit(void*) { return kRootUnitId; }
// No selection is stored: the root unit is accepted because it is already the fixed answer of
// getSelectedUnit, and other ids are refused.
tresult selectUnit(void*, UnitID unit) { return unit == kRootUnitId ? kResultOk : kInvalidArgument; }
tresult getUnitByBus(void*, MediaType, BusDirection, int32, int32, UnitID*) { return kResultFalse; }
tresult setUnitProgramData(void*, int32, int32, IBStream*) { return kNotImplemented; }

}  // namespace

// The order must match IUnitInfoVtbl; getUnitCount and getProgramListCount have the same signature
// and could be swapped unnoticed.
const IUnitInfoVtbl programsVtable = {
    queryInterface,     addRef,          release,        getUnitCount,         getUnitInfo,
    getProgramListCount, getProgramListInfo, getProgramName, getProgramInfo,   hasProgramPitchNames,
    getProgramPitchName, getSelectedUnit,  selectUnit,     getUnitByBus,         setUnitProgramData,
};

}  // namespace pelmor::bridge
