/*
 * Checks the registry that maps ids to component wrappers. Registering takes ownership and returns
 * the next id, lookup gives a pointer or null, and unregistering hands the wrapper back or returns
 * null for an unknown id. The tests share one process-wide table, so they compare ids with each
 * other instead of expecting fixed numbers, and remove what they add.
 */
#include "runtime/component_registry.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/component.h"
#include "runtime/testing/test_processor.h"

namespace pelmor::runtime {
namespace {

std::unique_ptr<componentWrapper> newWrapper() {
  return std::make_unique<componentWrapper>(
      std::make_unique<componentImpl>(std::make_unique<testing::TestProcessor>()));
}

TEST(Registry, HandsOutIdsThatAreNeverReused) {
  const ComponentID a = registerComponent(newWrapper());
  const ComponentID b = registerComponent(newWrapper());
  EXPECT_GT(a, 0u);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(lookupComponent(a)->id, a);
  EXPECT_NE(unregisterComponent(a), nullptr);
  const ComponentID c = registerComponent(newWrapper());
  EXPECT_EQ(c, b + 1);
  EXPECT_EQ(lookupComponent(a), nullptr) << "the slot of a destroyed component stays empty";
  EXPECT_EQ(unregisterComponent(a), nullptr);
  unregisterComponent(b);
  unregisterComponent(c);
}

TEST(Registry, UnknownIdsFindNothing) {
  for (ComponentID id : {ComponentID{0}, ComponentID{1} << 40, ~ComponentID{0}}) {
    EXPECT_EQ(lookupComponent(id), nullptr) << id;
    EXPECT_EQ(unregisterComponent(id), nullptr) << id;
  }
}

TEST(Registry, LookupsStayValidWhileTheTableGrows) {
  const ComponentID first = registerComponent(newWrapper());
  std::atomic<bool> stop{false};
  // A failed ASSERT returns from the lambda only, so the thread still ends and can be joined.
  std::thread reader([&] {
    while (!stop.load()) ASSERT_NE(lookupComponent(first), nullptr);
  });
  std::vector<ComponentID> ids;
  for (int i = 0; i < 200; ++i) ids.push_back(registerComponent(newWrapper()));
  stop = true;
  reader.join();
  // Removal starts after the join, so the reader never runs while components are being taken out.
  for (ComponentID id : ids) EXPECT_NE(unregisterComponent(id), nullptr);
  unregisterComponent(first);
}

}  // namespace
}  // namespace pelmor::runtime
