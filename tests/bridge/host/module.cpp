/*
 * Loads a plug-in library, runs its entry function and fetches its factory, leaving a failure as
 * text; the destructor undoes these steps in reverse.
 */
#include "bridge/host/module.h"

#include <dlfcn.h>

namespace pelmor::testing {

LoadedModule::LoadedModule(const std::string& path) {
  lib_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib_ == nullptr) {
    const char* why = dlerror();
    error_ = why ? why : "dlopen failed";
    return;
  }
  auto entry = reinterpret_cast<vst3::ModuleEntryFunc>(dlsym(lib_, vst3::kModuleEntryName));
  exit_ = reinterpret_cast<vst3::ModuleExitFunc>(dlsym(lib_, vst3::kModuleExitName));
  auto factory = reinterpret_cast<vst3::GetFactoryProc>(dlsym(lib_, vst3::kGetFactoryProcName));
  if (entry == nullptr || exit_ == nullptr || factory == nullptr) {
    error_ = "missing entry point in " + path;
    return;
  }
  if (!entry(lib_)) {
    error_ = "ModuleEntry failed";
    // Clearing this keeps the destructor from calling ModuleExit after an entry that failed.
    exit_ = nullptr;
    return;
  }
  factory_ = factory();
  if (factory_ == nullptr) error_ = "GetPluginFactory answered null";
}

LoadedModule::~LoadedModule() {
  // The factory's code lives in the library, so it must go before dlclose.
  if (factory_ != nullptr) factory_->vtbl->release(factory_);
  if (exit_ != nullptr) exit_();
  if (lib_ != nullptr) dlclose(lib_);
}

}  // namespace pelmor::testing
