#include "auralind/vst3/main.h"

#include <gtest/gtest.h>

#include "auralind/product.h"
#include "runtime/class_id.h"
#include "runtime/product.h"
#include "runtime/startup.h"

namespace auralind {
namespace {

namespace runtime = pelmor::runtime;

class ModuleRegistration : public ::testing::Test {
 protected:
  void TearDown() override { runtime::ResetRegistrationForTesting(); }
};

TEST_F(ModuleRegistration, TheProductIsAuralindByTarnwickWithOneClass) {
  const runtime::Product product = moduleProduct();
  EXPECT_EQ(product.Name, "Auralind");
  EXPECT_EQ(product.Factory.Vendor, "Tarnwick");
  EXPECT_EQ(product.Factory.URL, "");
  EXPECT_EQ(product.Factory.Email, "");
  ASSERT_EQ(product.Classes.size(), 1u);
  EXPECT_NE(dynamic_cast<const crosstalkCancellation*>(product.Classes[0].get()), nullptr);
}

// Start-up registers the class and replaces every factory field, so URL and
// e-mail read empty rather than the framework's defaults. The start-up runs
// once a process, so an earlier test (or repeat) may have used it and reset
// the registry since: the product's start-up function is run again here.
TEST_F(ModuleRegistration, StartUpPublishesTheClassAndTheVendor) {
  ASSERT_TRUE(runtime::EnsureStartup());
  runtime::ProductStartup();
  const auto& classes = runtime::FactoryClasses();
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].name, "Crosstalk Cancellation");
  EXPECT_EQ(classes[0].cid, runtime::GenerateDeterministicUID(kPluginID));
  const runtime::FactoryInfo info = runtime::GlobalFactoryInfo();
  EXPECT_EQ(info.Vendor, "Tarnwick");
  EXPECT_EQ(info.URL, "");
  EXPECT_EQ(info.Email, "");
}

TEST_F(ModuleRegistration, RegisteringTwiceReplacesTheList) {
  ASSERT_TRUE(moduleProduct().Register().Ok());
  ASSERT_TRUE(moduleProduct().Register().Ok());
  EXPECT_EQ(runtime::FactoryClasses().size(), 1u);
}

}  // namespace
}  // namespace auralind
