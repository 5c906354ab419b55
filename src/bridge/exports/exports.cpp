// The module's C entry points. Only these six symbols leave the module.
#include <cstdint>

#include "bridge/factory.h"
#include "runtime/startup.h"

#define PELMOR_EXPORT __attribute__((visibility("default")))

extern "C" {

PELMOR_EXPORT int32_t pelmorModuleEntry() { return 1; }
PELMOR_EXPORT int32_t pelmorModuleExit() { return 1; }

PELMOR_EXPORT pelmor::vst3::IPluginFactory* pelmorGetPluginFactory() {
  if (!pelmor::runtime::EnsureStartup()) return nullptr;
  return pelmor::bridge::GetFactory();
}

// A product whose start-up registration failed does not load.
PELMOR_EXPORT bool ModuleEntry(void*) { return pelmor::runtime::EnsureStartup() && pelmorModuleEntry() != 0; }
PELMOR_EXPORT bool ModuleExit() {
  pelmor::runtime::EnsureStartup();
  return pelmorModuleExit() != 0;
}
PELMOR_EXPORT pelmor::vst3::IPluginFactory* GetPluginFactory() { return pelmorGetPluginFactory(); }

}  // extern "C"
