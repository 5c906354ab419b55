/*
 * Examines the built module from outside, as a host sees it: its dynamic symbols are listed with
 * nm, and its entry points are looked up and called after dlopen. The load test keeps a strict
 * order of entry, factory, release, exit and dlclose, because the factory's code lives in the
 * library.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vst3/plugin_factory.h"

namespace pelmor::testing {
namespace {

// Keeps the third field of each nm line (address, kind, name) and skips lines with fewer. If the
// pipe cannot be opened the list is empty, which fails the comparison below.
std::vector<std::string> definedDynamicSymbols(const std::string& path) {
  const std::string cmd = "nm -D --defined-only '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::vector<std::string> names;
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::istringstream fields(line);
    std::string address, kind, name;
    if (fields >> address >> kind >> name) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Bundle, ExportsOnlyTheSixEntryPoints) {
  // Must stay in byte order to match the sorted result: capitals come before lower case.
  const std::vector<std::string> want = {"GetPluginFactory",       "ModuleEntry",       "ModuleExit",
                                         "pelmorGetPluginFactory", "pelmorModuleEntry", "pelmorModuleExit"};
  EXPECT_EQ(definedDynamicSymbols(PELMOR_BUNDLE), want) << PELMOR_BUNDLE;
}

TEST(Bundle, LoadsAndServesItsFactoryThroughTheEntryPoints) {
  // RTLD_NOW resolves undefined functions here rather than at their first call.
  void* lib = dlopen(PELMOR_BUNDLE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto entry = reinterpret_cast<vst3::ModuleEntryFunc>(dlsym(lib, vst3::kModuleEntryName));
  auto exit = reinterpret_cast<vst3::ModuleExitFunc>(dlsym(lib, vst3::kModuleExitName));
  auto factory = reinterpret_cast<vst3::GetFactoryProc>(dlsym(lib, vst3::kGetFactoryProcName));
  ASSERT_TRUE(entry && exit && factory);
  EXPECT_TRUE(entry(lib));
  vst3::IPluginFactory* f = factory();
  ASSERT_NE(f, nullptr);
  vst3::PFactoryInfo info{};
  EXPECT_EQ(f->vtbl->getFactoryInfo(f, &info), vst3::kResultOk);
  EXPECT_EQ(info.flags, vst3::PFactoryInfo::kUnicode);
  EXPECT_GE(f->vtbl->countClasses(f), 0);
  EXPECT_EQ(f->vtbl->release(f), 0u);
  EXPECT_TRUE(exit());
  dlclose(lib);
}

}  // namespace
}  // namespace pelmor::testing
