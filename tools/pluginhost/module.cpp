/*
 * Loads a plug-in library, starts it and copies its factory's class list into plain structures.
 * Load works in a fixed order: dlopen, the module's entry function, the factory, then the class
 * details. The destructor undoes whatever was reached in reverse, so an early error return needs
 * no cleanup of its own. Objects from the factory run code in this library and must be released
 * before the Module goes.
 */
#include "tools/pluginhost/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "core/format.h"
#include "tools/common/fail.h"

namespace pelmor::pluginhost {
namespace {

// A fixed 8-bit field as text (up to its first 0 or its end).
template <size_t N>
std::string Field(const char (&f)[N]) {
  // A field that fills all N bytes has no terminating 0, so the length has to be bounded.
  return std::string(f, strnlen(f, N));
}

bool IsDirectory(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// "/x/Foo.vst3/" becomes "/x/Foo.vst3/Contents/x86_64-linux/Foo.so". A path that is no directory,
// or does not exist, comes back as it is apart from trailing slashes.
std::string BundleLibrary(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (!IsDirectory(p)) return p;
  const size_t slash = p.rfind('/');
  std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
  if (base.size() > 5 && base.compare(base.size() - 5, 5, ".vst3") == 0) base.resize(base.size() - 5);
  return p + "/Contents/x86_64-linux/" + base + ".so";
}

core::Result<std::shared_ptr<Module>> Module::Load(const std::string& path) {
  const std::string lib = BundleLibrary(path);
  struct stat st {};
  if (stat(lib.c_str(), &st) != 0) return tools::Fail(ErrLoad, "no plug-in at %q", lib);
  std::shared_ptr<Module> m(new Module());
  m->path_ = lib;
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // plug-in's symbols from serving libraries loaded later.
  m->handle_ = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m->handle_ == nullptr) {
    const char* why = dlerror();
    return tools::Fail(ErrLoad, "cannot load plug-in %q: %s", lib, why ? why : "unknown error");
  }
  auto entry = reinterpret_cast<vst3::ModuleEntryFunc>(dlsym(m->handle_, vst3::kModuleEntryName));
  auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(dlsym(m->handle_, vst3::kGetFactoryProcName));
  // The exit function is required up front because the destructor calls it later.
  if (entry == nullptr || getFactory == nullptr || dlsym(m->handle_, vst3::kModuleExitName) == nullptr) {
    return tools::Fail(ErrLoad, "%q is not a VST3 module (it lacks ModuleEntry, ModuleExit or GetPluginFactory)",
                       lib);
  }
  if (!entry(m->handle_)) return tools::Fail(ErrLoad, "plug-in %q failed to start (ModuleEntry)", lib);
  // Set only after a successful entry, so a module that refused to start gets no exit call.
  m->entered_ = true;
  m->factory_ = getFactory();
  if (m->factory_ == nullptr) return tools::Fail(ErrLoad, "plug-in %q returned no factory", lib);

  vst3::PFactoryInfo fi{};
  if (m->factory_->vtbl->getFactoryInfo(m->factory_, &fi) == vst3::kResultOk) {
    m->info_ = FactoryInfo{Field(fi.vendor), Field(fi.url), Field(fi.email), fi.flags};
  }
  // Optional: without this interface the extra class fields keep their defaults.
  auto* factory2 = vst3::Query<vst3::IPluginFactory2>(m->factory_);
  const int32_t count = m->factory_->vtbl->countClasses(m->factory_);
  for (int32_t i = 0; i < count; ++i) {
    vst3::PClassInfo ci{};
    // A skipped class leaves no gap, so an index in classes_ can differ from the factory's index.
    if (m->factory_->vtbl->getClassInfo(m->factory_, i, &ci) != vst3::kResultOk) continue;
    ClassInfo c;
    c.cid = vst3::Uid::FromBytes(ci.cid);
    c.cardinality = ci.cardinality;
    c.category = Field(ci.category);
    c.name = Field(ci.name);
    vst3::PClassInfo2 ci2{};
    if (factory2 != nullptr && factory2->vtbl->getClassInfo2(factory2, i, &ci2) == vst3::kResultOk) {
      c.classFlags = ci2.classFlags;
      c.subCategories = Field(ci2.subCategories);
      c.vendor = Field(ci2.vendor);
      c.version = Field(ci2.version);
      c.sdkVersion = Field(ci2.sdkVersion);
    }
    m->classes_.push_back(std::move(c));
  }
  if (factory2 != nullptr) vst3::Release(factory2);
  return m;
}

Module::~Module() {
  // The factory's code lives in the library, so release it before the exit call and unload last.
  if (factory_ != nullptr) vst3::Release(factory_);
  if (handle_ != nullptr) {
    if (entered_) {
      auto exit = reinterpret_cast<vst3::ModuleExitFunc>(dlsym(handle_, vst3::kModuleExitName));
      if (exit != nullptr) exit();
    }
    dlclose(handle_);
  }
}

// The first match in factory order wins and is returned as a copy.
core::Result<ClassInfo> Module::EffectClass() const {
  for (const ClassInfo& c : classes_) {
    if (c.category == vst3::kVstAudioEffectClass) return c;
  }
  return tools::Fail(ErrNoClass, "plug-in %q offers no audio effect class", path_);
}

}  // namespace pelmor::pluginhost
