// A VST3 module loaded the way a DAW loads it: dlopen, ModuleEntry,
// GetPluginFactory, and the factory's class list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "vst3/plugin_factory.h"

namespace pelmor::pluginhost {

inline constexpr core::ErrorKind ErrLoad{"host: cannot load plug-in"};
inline constexpr core::ErrorKind ErrNoClass{"host: no effect class"};

// The shared library of a bundle: for a folder NAME.vst3 its
// Contents/x86_64-linux/NAME.so; any other path as it is.
std::string BundleLibrary(const std::string& path);

struct FactoryInfo {
  std::string vendor;
  std::string url;
  std::string email;
  int32_t flags = 0;
};

struct ClassInfo {
  vst3::Uid cid{};
  int32_t cardinality = 0;
  std::string category;
  std::string name;
  // From IPluginFactory2 when the factory offers it; else empty / 0.
  uint32_t classFlags = 0;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
};

class Module {
 public:
  // Loads the bundle or library at `path`.
  static core::Result<std::shared_ptr<Module>> Load(const std::string& path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::string& Path() const { return path_; }
  vst3::IPluginFactory* Factory() const { return factory_; }
  const FactoryInfo& Info() const { return info_; }
  const std::vector<ClassInfo>& Classes() const { return classes_; }
  // The first class of category "Audio Module Class".
  core::Result<ClassInfo> EffectClass() const;

 private:
  Module() = default;
  std::string path_;
  void* handle_ = nullptr;
  bool entered_ = false;
  vst3::IPluginFactory* factory_ = nullptr;
  FactoryInfo info_;
  std::vector<ClassInfo> classes_;
};

}  // namespace pelmor::pluginhost
