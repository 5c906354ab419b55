// The IUnitInfo face. It reaches the object through `owner`. Only the program
// list count is served so far; the other slots answer kNotImplemented until
// factory programs are offered.
#include "bridge/faces.h"
#include "runtime/boundary.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

ProgramInfoInterface* face(void* p) { return reinterpret_cast<ProgramInfoInterface*>(p); }
FUnknown* owner(void* p) { return face(p)->owner; }

tresult queryInterface(void* p, const char* iid, void** obj) {
  return owner(p)->vtbl->queryInterface(owner(p), iid, obj);
}
uint32 addRef(void* p) { return owner(p)->vtbl->addRef(owner(p)); }
uint32 release(void* p) { return owner(p)->vtbl->release(owner(p)); }

int32 getUnitCount(void*) { return 0; }
tresult getUnitInfo(void*, int32, UnitInfo*) { return kNotImplemented; }
int32 getProgramListCount(void* p) { return runtime::FactoryProgramListCount(face(p)->componentID); }
tresult getProgramListInfo(void*, int32, ProgramListInfo*) { return kNotImplemented; }
tresult getProgramName(void*, ProgramListID, int32, char16*) { return kNotImplemented; }
tresult getProgramInfo(void*, ProgramListID, int32, CString, char16*) { return kNotImplemented; }
tresult hasProgramPitchNames(void*, ProgramListID, int32) { return kNotImplemented; }
tresult getProgramPitchName(void*, ProgramListID, int32, int16, char16*) { return kNotImplemented; }
UnitID getSelectedUnit(void*) { return kRootUnitId; }
tresult selectUnit(void*, UnitID) { return kNotImplemented; }
tresult getUnitByBus(void*, MediaType, BusDirection, int32, int32, UnitID*) { return kNotImplemented; }
tresult setUnitProgramData(void*, int32, int32, IBStream*) { return kNotImplemented; }

}  // namespace

const IUnitInfoVtbl programsVtable = {
    queryInterface,     addRef,          release,        getUnitCount,         getUnitInfo,
    getProgramListCount, getProgramListInfo, getProgramName, getProgramInfo,   hasProgramPitchNames,
    getProgramPitchName, getSelectedUnit,  selectUnit,     getUnitByBus,         setUnitProgramData,
};

}  // namespace pelmor::bridge
