// Factory and instance-management entries.
#include <cstring>

#include "core/format.h"
#include "core/log.h"
#include "core/text.h"
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"
#include "runtime/product.h"
#include "runtime/programs.h"

namespace pelmor::runtime {

using namespace vst3;

// Describes the factory to the host and creates, tags and releases component instances.
// CreateInstance finds the class by its id, builds the processor, wraps it in two layers of
// ownership and registers the result, whose id the other entries then use. Id 0 means that no
// instance exists. ReleaseComponent takes the wrapper back out of the registry and destroys it, so
// each id ends with that call.
tresult GetFactoryInfo(PFactoryInfo* info) {
  return guardedEntry("GetFactoryInfo", kResultFalse, kResultOk, [&] {
    if (info == nullptr) return kInvalidArgument;
    const FactoryInfo fi = GlobalFactoryInfo();
    core::CopyTruncated(fi.Vendor, info->vendor, sizeof info->vendor);
    core::CopyTruncated(fi.URL, info->url, sizeof info->url);
    core::CopyTruncated(fi.Email, info->email, sizeof info->email);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
  });
}

int32 CountClasses() {
  return guardedEntry("CountClasses", 0, 0, [] { return static_cast<int32>(FactoryClasses().size()); });
}

tresult GetClassInfo(int32 index, PClassInfo* info) {
  return guardedEntry("GetClassInfo", kResultFalse, kResultFalse, [&] {
    if (info == nullptr) return kInvalidArgument;
    // Cleared before the index check, so an index out of range leaves a zeroed record with its
    // kResultFalse.
    std::memset(info, 0, sizeof *info);
    const std::vector<FactoryClass>& classes = FactoryClasses();
    // With two classes, indexes 0 and 1 pass, while -1 and 2 are refused.
    if (index < 0 || static_cast<size_t>(index) >= classes.size()) return kResultFalse;
    const FactoryClass& c = classes[static_cast<size_t>(index)];
    c.cid.CopyTo(info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    core::CopyTruncated(kVstAudioEffectClass, info->category, sizeof info->category);
    core::CopyTruncated(c.name, info->name, sizeof info->name);
    return kResultOk;
  });
}

ComponentID CreateInstance(const char* cid) {
  return guardedEntry("CreateInstance", ComponentID{0}, ComponentID{0}, [&]() -> ComponentID {
    if (cid == nullptr) return 0;
    const FactoryClass* found = nullptr;
    for (const FactoryClass& c : FactoryClasses()) {
      if (SameUid(cid, c.cid)) {
        found = &c;
        break;
      }
    }
    if (found == nullptr) return 0;
    std::unique_ptr<plugin::Processor> processor = found->plugin->CreateProcessor();
    if (!processor) return 0;
    auto impl = std::make_unique<componentImpl>(std::move(processor));
    const processorCapabilities& can = impl->capabilities();
    if (plugin::FactoryProgramProvider* provider = can.factoryPrograms) {
      core::Result<std::unique_ptr<factoryPrograms>> programs = newFactoryPrograms(*provider, impl->parameters());
      // A processor whose programs cannot be built yields no instance: the reason goes to stderr,
      // and the unique_ptr frees what was built so far.
      if (!programs) {
        core::WriteStderr(core::Format("pelmor: %v\n", programs.Err()));
        return 0;
      }
      impl->setPrograms(std::move(*programs));
    }
    // The move hands over ownership but leaves the componentImpl at its address, so pointers into
    // it stay good.
    auto wrapper = std::make_unique<componentWrapper>(std::move(impl));
    if (plugin::LatencyChangeProcessor* l = can.latencyChange) {
      componentWrapper* w = wrapper.get();
      // The notifier holds a plain pointer, which stays valid when the wrapper is moved into the
      // registry but does not keep it alive. The processor must not call it once the wrapper is
      // gone.
      l->SetLatencyChangeNotifier([w] { w->notifyLatencyChanged(); });
    }
    return registerComponent(std::move(wrapper));
  });
}

void SetComponentHandle(ComponentID id, void* handle) {
  // An id that is not registered is ignored.
  if (componentWrapper* w = lookupComponent(id)) w->handle = handle;
}

void ReleaseComponent(ComponentID id) {
  if (id == 0 || !EnsureStartup()) return;
  GuardedVoid("ReleaseComponent", [&] {
    // Unregistering comes first, so later lookups miss the component while it is being torn down.
    // The local unique_ptr then owns the wrapper and destroys it when the lambda ends.
    std::unique_ptr<componentWrapper> w = unregisterComponent(id);
    if (!w) return;
    // A failed terminate is only logged; the release carries on, since the id is already gone.
    if (core::Error err = w->component().terminate()) {
      core::WriteStderr(core::Format("pelmor: terminate component on final release: %v\n", err));
    }
    w->setComponentHandler(nullptr);
  });
}

}  // namespace pelmor::runtime
