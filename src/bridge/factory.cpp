/*
 * Hands the host a shared, reference-counted class factory and turns class ids into plug-in
 * objects. Class information comes straight from the runtime. To create an instance, the runtime
 * first makes a component id, then a Component is wrapped around it, and the host receives the
 * face it asked for. The global pointer to the factory holds no reference of its own.
 */
#include "bridge/factory.h"

#include <mutex>
#include <new>

#include "bridge/component.h"
#include "runtime/boundary.h"

namespace pelmor::bridge {
namespace {

using namespace vst3;

std::mutex factoryMu;
PluginFactory* globalFactory = nullptr;  // guarded by factoryMu

PluginFactory* self(void* p) { return static_cast<PluginFactory*>(p); }

tresult queryInterface(void* p, const char* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  if (SameUid(iid, FUnknown::iid) || SameUid(iid, IPluginFactory::iid)) {
    self(p)->refCount.fetch_add(1, std::memory_order_relaxed);
    *obj = p;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 addRef(void* p) { return static_cast<uint32>(self(p)->refCount.fetch_add(1, std::memory_order_relaxed) + 1); }

uint32 release(void* p) {
  PluginFactory* f = self(p);
  const int32_t n = f->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    {
      std::lock_guard lock(factoryMu);
      if (globalFactory == f) globalFactory = nullptr;
    }
    delete f;
  }
  return static_cast<uint32>(n);
}

tresult getFactoryInfo(void*, PFactoryInfo* info) { return runtime::GetFactoryInfo(info); }
int32 countClasses(void*) { return runtime::CountClasses(); }
tresult getClassInfo(void*, int32 index, PClassInfo* info) { return runtime::GetClassInfo(index, info); }

tresult createInstance(void*, FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return kInvalidArgument;
  const runtime::ComponentID id = runtime::CreateInstance(cid);
  if (id == 0) return kNoInterface;
  Component* c = createComponent(id);
  if (c == nullptr) {
    // No Component exists yet whose last release would do this, so the id has to be given back by
    // hand.
    runtime::ReleaseComponent(id);
    return kNoInterface;
  }
  runtime::SetComponentHandle(id, c);
  // Query before release: on success the count goes 1, 2, 1 and the host owns what is left. On
  // failure it goes 1, 0, and that release frees both the object and its runtime entry.
  const tresult r = c->lpVtbl->queryInterface(c, iid, obj);
  c->lpVtbl->release(c);  // the factory's own reference; the host keeps the queried one
  if (r != kResultOk) {
    *obj = nullptr;
    return kNoInterface;
  }
  return kResultOk;
}

// The last three slots stay null; queryInterface answers only for FUnknown and IPluginFactory, so
// a host is not offered an interface that uses them.
const IPluginFactoryVtbl factoryVtbl = {
    queryInterface, addRef, release, getFactoryInfo, countClasses, getClassInfo, createInstance,
    nullptr,        nullptr, nullptr,
};

}  // namespace

IPluginFactory* GetFactory() {
  // Held across both the test and the creation, so that two first callers cannot each make a
  // factory.
  std::lock_guard lock(factoryMu);
  if (globalFactory != nullptr) {
    globalFactory->refCount.fetch_add(1, std::memory_order_relaxed);
  } else {
    globalFactory = new (std::nothrow) PluginFactory{&factoryVtbl, {1}};
    if (globalFactory == nullptr) return nullptr;
  }
  return reinterpret_cast<IPluginFactory*>(globalFactory);
}

}  // namespace pelmor::bridge
