/*
 * Exercises a parameter registry built from small numbered parameters: lookup by ID and by
 * position, the count of value changes, and refusal of duplicate IDs. Each test starts with an
 * empty registry and hands it ownership of parameters through Add, then works on them through the
 * raw pointers it gives back. Values set through those pointers are seen by the registry's own
 * getters and its change counter.
 */
#include "framework/param/registry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/param/builder.h"
#include "framework/param/errors.h"

namespace pelmor::param {
namespace {

// Keeps only the parameter of TryBuild's pair, so a build error would not show here. The name
// follows the ID: 3 gives "p3".
std::unique_ptr<Parameter> P(uint32_t id) { return New(id, "p" + std::to_string(id)).Default(0.25).TryBuild().first; }

std::vector<std::unique_ptr<Parameter>> Ids(std::initializer_list<uint32_t> ids) {
  std::vector<std::unique_ptr<Parameter>> out;
  for (uint32_t id : ids) out.push_back(P(id));
  return out;
}

TEST(Registry, LooksUpByIdAndPositionInRegistrationOrder) {
  Registry r;
  // Add returns an error that tests true when set, so ASSERT_FALSE means success.
  ASSERT_FALSE(r.Add(Ids({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
  std::vector<Parameter*> before = r.All();
  ASSERT_FALSE(r.Add(Ids({10})));
  EXPECT_EQ(r.Count(), 11);
  EXPECT_EQ(before.size(), 10u) << "a copy from All keeps its old length";
  ASSERT_TRUE(r.GetByIndex(10));
  EXPECT_EQ(r.GetByIndex(10)->ID, 10u);
  // With 11 parameters the last valid position is 10, so 11 is the first one past the end.
  for (int32_t bad : {-1, 11, INT32_MIN, INT32_MAX}) EXPECT_EQ(r.GetByIndex(bad), nullptr) << bad;

  EXPECT_EQ(r.Get(3)->Name, "p3");
  EXPECT_EQ(r.Get(99), nullptr);
  EXPECT_EQ(r.GetOK(99), std::make_pair(static_cast<Parameter*>(nullptr), false));
  EXPECT_TRUE(r.GetOK(4).second);
  r.Get(5)->SetNormalized(0.75);
  EXPECT_EQ(r.GetNormalized(5), std::make_pair(0.75, true));
  EXPECT_EQ(r.GetNormalized(55), std::make_pair(0.0, false));
  auto all = r.All();
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->ID, i);
    EXPECT_EQ(all[i], r.GetByIndex(static_cast<int32_t>(i))) << "All lists the registered parameters themselves";
  }
}

// A reader that saw a count and sees it unchanged may skip reading values.
TEST(Registry, CountsEveryValueGivenToARegisteredParameter) {
  Registry r;
  std::unique_ptr<Parameter> loose = P(7);
  loose->SetNormalized(0.5);  // not registered: counts nowhere
  ASSERT_FALSE(r.Add(Ids({0, 1})));
  EXPECT_EQ(r.Changes(), 0u) << "registering gives no value";
  r.Get(0)->SetNormalized(0.5);
  r.Get(1)->SetPlain(0.75);
  EXPECT_EQ(r.Changes(), 2u);
  r.Get(1)->SetNormalized(0.75);
  EXPECT_EQ(r.Changes(), 3u) << "the same value again counts too";
  // NaN and infinity leave both the counter and the 0.5 set earlier as they were.
  r.Get(0)->SetNormalized(std::nan(""));
  r.Get(0)->SetPlain(INFINITY);
  EXPECT_EQ(r.Changes(), 3u) << "ignored values count nothing";
  EXPECT_EQ(r.Get(0)->GetNormalized(), 0.5);
}

TEST(Registry, ADuplicateStopsTheAddAndNamesTheId) {
  Registry r;
  ASSERT_FALSE(r.Add(Ids({100})));
  core::Error err = r.Add(Ids({7, 8, 7, 9}));
  EXPECT_TRUE(err.Is(ErrDuplicateID));
  EXPECT_EQ(err.Text(), "parameter ID already registered: 7");
  // Three are registered: 100 from the first Add, then 7 and 8, which came before the repeated 7.
  // A failed Add keeps what it had already taken in.
  EXPECT_EQ(r.Count(), 3);
  EXPECT_TRUE(r.Get(8));
  EXPECT_FALSE(r.Get(9)) << "later entries are not looked at";
  EXPECT_TRUE(r.Add(Ids({100})).Is(ErrDuplicateID));
}

}  // namespace
}  // namespace pelmor::param
