// A plug-in module loaded from its bundle the way a host loads it, for tests
// that need only its factory: the command-line host's loader (dlopen,
// ModuleEntry, GetPluginFactory; ModuleExit and dlclose when it goes), with
// a failure kept as text.
#pragma once

#include <memory>
#include <string>

#include "tools/pluginhost/module.h"

namespace pelmor::testing {

class LoadedModule {
 public:
  // `path` is a bundle or its shared object. On failure Factory() is null
  // and Error() says why.
  explicit LoadedModule(const std::string& path) {
    core::Result<std::shared_ptr<pluginhost::Module>> m = pluginhost::Module::Load(path);
    if (m) {
      module_ = *m;
    } else {
      error_ = std::string(m.Err().Text());
    }
  }

  vst3::IPluginFactory* Factory() const { return module_ ? module_->Factory() : nullptr; }
  const std::string& Error() const { return error_; }

 private:
  std::shared_ptr<pluginhost::Module> module_;
  std::string error_;
};

}  // namespace pelmor::testing
