/*
 * Registers lists of test plugins and reads back the published classes and factory info.
 * RegisterClasses checks a list and publishes it under class IDs derived from the plugin IDs;
 * Product::Register goes further, setting the factory info and putting the product's name before
 * an error. Both write to state shared by the whole process, so the tests run in a fixture that
 * resets it.
 */
#include "runtime/product.h"

#include <gtest/gtest.h>

#include "core/fatal.h"
#include "runtime/class_id.h"
#include "runtime/testing/test_processor.h"

namespace pelmor::runtime {
namespace {

using testing::TestPlugin;
using testing::TestProcessor;
using Plugins = std::vector<std::shared_ptr<const plugin::Plugin>>;

std::shared_ptr<const plugin::Plugin> plug(std::string id, std::string name = "Test") {
  return std::make_shared<TestPlugin<TestProcessor>>(std::move(id), std::move(name));
}

class Registration : public ::testing::Test {
 protected:
  // Resetting on both sides keeps out what an earlier test in the process registered and leaves
  // nothing behind for a later one.
  void SetUp() override { ResetRegistrationForTesting(); }
  void TearDown() override { ResetRegistrationForTesting(); }
};

TEST_F(Registration, RejectsFaultyClassListsWithTheirTexts) {
  struct Case {
    const char* what;
    Plugins plugins;
    const char* text;
  };
  // The number in a text is the zero-based place of the faulty entry; for a duplicate that is the
  // second of the two.
  const Case cases[] = {
      {"empty", {}, "register classes: at least one plugin is required"},
      {"null entry", {plug("a"), nullptr}, "register class 1: plugin is nil"},
      {"empty id", {plug("")}, "register class 0: plugin ID cannot be empty"},
      {"duplicate", {plug("dev.x"), plug("dev.x")}, "register class 1: duplicate class ID for \"dev.x\""},
  };
  for (const Case& c : cases) {
    const core::Error err = RegisterClasses(c.plugins);
    EXPECT_EQ(err.Text(), c.text) << c.what;
    // Holds even when the first entry is good, as in the duplicate case: a list is published whole
    // or not at all.
    EXPECT_TRUE(FactoryClasses().empty()) << c.what << ": nothing is published";
  }
  // The added text must not hide the cause: callers can still test for the underlying error.
  EXPECT_TRUE(RegisterClasses({plug("")}).Is(plugin::ErrEmptyID));
}

TEST_F(Registration, PublishesClassesWithDerivedIdsInOrder) {
  ASSERT_TRUE(RegisterClasses({plug("dev.one", "One"), plug("dev.two", "Two")}).Ok());
  const auto& classes = FactoryClasses();
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0].name, "One");
  // The class ID follows from the plugin ID alone; the display name plays no part.
  EXPECT_EQ(classes[0].cid, GenerateDeterministicUID("dev.one"));
  EXPECT_EQ(classes[1].cid, GenerateDeterministicUID("dev.two"));
  ASSERT_TRUE(RegisterClasses({plug("dev.three")}).Ok());
  EXPECT_EQ(FactoryClasses().size(), 1u) << "a new list replaces the old one";
}

TEST_F(Registration, ProductPrefixesErrorsAndSetsFactoryInfo) {
  const FactoryInfo defaults = GlobalFactoryInfo();
  EXPECT_EQ(defaults.Vendor, "Pelmor");

  // Its vendor is filled in but its class list is empty. Register accepts that, whereas
  // RegisterClasses reports an empty list as an error.
  Product empty{"Empty", {"Vendor", "url", "mail"}, {}};
  EXPECT_TRUE(empty.Register().Ok());
  EXPECT_EQ(GlobalFactoryInfo().Vendor, "Pelmor") << "an empty product changes nothing";

  // The vendor's empty fields are taken as they are, so URL and mail must read back empty.
  Product vendorOnly{"Solo", {"Tarnwick", "", ""}, {plug("dev.solo")}};
  ASSERT_TRUE(vendorOnly.Register().Ok());
  EXPECT_EQ(GlobalFactoryInfo().Vendor, "Tarnwick");
  EXPECT_EQ(GlobalFactoryInfo().URL, "");
  EXPECT_EQ(GlobalFactoryInfo().Email, "");

  Product twice{"Auralind", {}, {plug("dev.a"), plug("dev.a")}};
  const core::Error err = twice.Register();
  EXPECT_EQ(err.Text(), "Auralind: register class 1: duplicate class ID for \"dev.a\"");
  // The same failure that Register returns as an error is thrown here.
  EXPECT_THROW(twice.MustRegister(), core::FatalError);
}

TEST_F(Registration, AFormatNeutralProductRegistersWithItsVendorAsTheFactory) {
  const plugin::Product neutral{"Auralind", {"Tarnwick", "https://t.example", "a@t.example"}, {plug("dev.n", "N")}};
  const Product product = Product::From(neutral);
  EXPECT_EQ(product.Name, "Auralind");
  ASSERT_TRUE(product.Register().Ok());
  EXPECT_EQ(GlobalFactoryInfo().Vendor, "Tarnwick");
  EXPECT_EQ(GlobalFactoryInfo().URL, "https://t.example");
  EXPECT_EQ(GlobalFactoryInfo().Email, "a@t.example");
  ASSERT_EQ(FactoryClasses().size(), 1u);
  // Compares pointers: the factory must hold the very plugin object of the neutral product, not a
  // copy.
  EXPECT_EQ(FactoryClasses()[0].plugin, neutral.Classes[0]);
  EXPECT_EQ(FactoryClasses()[0].cid, GenerateDeterministicUID("dev.n"));
}

}  // namespace
}  // namespace pelmor::runtime
