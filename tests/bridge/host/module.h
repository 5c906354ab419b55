// A plug-in module loaded from its bundle the way a host loads it: dlopen,
// ModuleEntry, GetPluginFactory; ModuleExit and dlclose at the end.
#pragma once

#include <string>

#include "vst3/plugin_factory.h"

namespace pelmor::testing {

class LoadedModule {
 public:
  // `path` is the module's shared object. On failure Factory() is null and
  // Error() says why.
  explicit LoadedModule(const std::string& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  vst3::IPluginFactory* Factory() const { return factory_; }
  const std::string& Error() const { return error_; }

 private:
  void* lib_ = nullptr;
  vst3::ModuleExitFunc exit_ = nullptr;
  vst3::IPluginFactory* factory_ = nullptr;
  std::string error_;
};

}  // namespace pelmor::testing
