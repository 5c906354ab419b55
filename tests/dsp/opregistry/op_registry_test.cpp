/*
 * Checks the registry that picks the highest-priority entry whose SIMD level the caller's
 * predicate accepts. Registering marks the entries unsorted and Best sorts them on demand, while
 * Entries still lists them in registration order.
 */
#include "dsp/opregistry/op_registry.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pelmor::dsp::opregistry {
namespace {

struct Fake {
  std::string_view Name;
  int SIMDLevel;
  int Priority;
};

TEST(OpRegistry, PicksTheHighestPrioritySupportedEntryAndResortsAfterRegistration) {
  OpRegistry<Fake> reg;
  // With nothing registered the result is empty, even for a predicate that accepts every level.
  EXPECT_FALSE(reg.Best([](int) { return true; }).has_value());
  reg.Register({"mid", 1, 10});
  reg.Register({"low", 0, 0});
  EXPECT_FALSE(reg.Sorted());
  EXPECT_EQ(reg.Best([](int) { return true; })->Name, "mid");
  EXPECT_TRUE(reg.Sorted());
  reg.Register({"high", 3, 20});
  EXPECT_FALSE(reg.Sorted());
  EXPECT_EQ(reg.Best([](int) { return true; })->Name, "high");
  // The predicate rules out high, which needs level 3, so mid wins over low by 10 to 0.
  EXPECT_EQ(reg.Best([](int level) { return level <= 1; })->Name, "mid");
  EXPECT_EQ(reg.Best([](int level) { return level == 0; })->Name, "low");
  EXPECT_FALSE(reg.Best([](int) { return false; }).has_value());
  // Registration order is kept for listing.
  const auto all = reg.Entries();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Name, "mid");
  EXPECT_EQ(all[2].Name, "high");
  EXPECT_EQ(reg.Find("low")->Priority, 0);
  EXPECT_FALSE(reg.Find("none").has_value());
}

TEST(OpRegistry, EqualPrioritiesKeepRegistrationOrder) {
  OpRegistry<Fake> reg;
  reg.Register({"first", 0, 5});
  reg.Register({"second", 0, 5});
  EXPECT_EQ(reg.Best([](int) { return true; })->Name, "first");
}

}  // namespace
}  // namespace pelmor::dsp::opregistry
