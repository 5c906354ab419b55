// Factory-program entries of the IUnitInfo face.
#include <cstring>

#include "core/text.h"
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"

namespace pelmor::runtime {

using namespace vst3;

// Shows a component's factory programs to the host as a single program list. The count is 1 if the
// component has programs and 0 if not, and the other two entries refuse when there are none.
int32 FactoryProgramListCount(ComponentID id) {
  return withComponent("FactoryProgramListCount", id, 0, 0,
                       [](componentWrapper& w) { return w.component().programs() ? 1 : 0; });
}

tresult FactoryProgramListInfo(ComponentID id, ProgramListInfo* info) {
  return withComponent("FactoryProgramListInfo", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    const factoryPrograms* programs = w.component().programs();
    if (programs == nullptr || info == nullptr) return kResultFalse;
    // Zeroing first keeps stale bytes out of the fields that are not set below.
    std::memset(info, 0, sizeof *info);
    info->id = programs->list().ID;
    info->programCount = programs->count();
    core::PutUTF16(programs->list().Name, info->name);
    return kResultOk;
  });
}

tresult FactoryProgramName(ComponentID id, ProgramListID list, int32 program, char16* name) {
  return withComponent("FactoryProgramName", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    const factoryPrograms* programs = w.component().programs();
    // The list id must match the component's only list, and the index must lie within it: with 8
    // programs, 0 to 7 pass and 8 is refused. The cast below relies on the sign check.
    if (programs == nullptr || name == nullptr || list != programs->list().ID || program < 0 ||
        program >= programs->count()) {
      return kResultFalse;
    }
    core::PutUTF16(programs->list().Names[static_cast<size_t>(program)], name);
    return kResultOk;
  });
}

}  // namespace pelmor::runtime
