// Tests of the shipped bundle's editor: the module loaded once per suite with
// dlopen (and unloaded after it, as a host does), and per test an in-test
// host ready to open its view on a private Xvfb server.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "auralind/editor/hosted/editor_host.h"
#include "bridge/host/module.h"
#include "support/xvfb.h"

namespace auralind::testing {

#ifdef PELMOR_BUNDLE
inline constexpr const char* kBundle = PELMOR_BUNDLE;
#else
inline constexpr const char* kBundle = "";
#endif

class BundleEditorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module = new pelmor::testing::LoadedModule(kBundle); }
  static void TearDownTestSuite() {
    delete module;
    module = nullptr;
  }
  void SetUp() override {
    if (*kBundle == '\0') GTEST_SKIP() << "the plug-in module is not part of this build";
    PELMOR_REQUIRE_XVFB();
    ASSERT_NE(module->Factory(), nullptr) << module->Error();
    host = std::make_unique<editorHost>(module->Factory());
    ASSERT_TRUE(host->ready());
  }
  void TearDown() override { host.reset(); }

  static inline pelmor::testing::LoadedModule* module = nullptr;
  std::unique_ptr<editorHost> host;
};

}  // namespace auralind::testing
