// The class factory object handed to the host (IPluginFactory only).
#pragma once

#include <atomic>

#include "vst3/plugin_factory.h"

namespace pelmor::bridge {

struct PluginFactory {
  const vst3::IPluginFactoryVtbl* vtbl;
  std::atomic<int32_t> refCount;
};

// The live factory with one more reference for the caller, made on first use
// (and again after the host released it to zero); null when out of memory.
vst3::IPluginFactory* GetFactory();

}  // namespace pelmor::bridge
