/*
 * Treats rectangles as half-open: left and top belong to them, right and bottom do not.
 * Intersection, size, containment and emptiness all have to agree on that.
 */
#include "core/rect.h"

#include <gtest/gtest.h>

namespace pelmor::core {
namespace {

TEST(Rect, IntersectKeepsTheCommonPixels) {
  struct Case {
    const char* what;
    Rect a, b, want;
  };
  const Case cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, -5, 15, 8}, {5, 0, 10, 8}},
      {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {"sharing an edge only", {0, 0, 10, 10}, {10, 0, 20, 10}, {}},
      {"apart", {0, 0, 4, 4}, {6, 6, 9, 9}, {}},
      {"with an empty one", {0, 0, 4, 4}, {2, 2, 2, 3}, {}},
  };
  // Both orders are tried because intersecting must be symmetric. The first case takes the larger
  // left and top (5, 0) and the smaller right and bottom (10, 8).
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Intersect(c.b), c.want) << c.what;
    EXPECT_EQ(c.b.Intersect(c.a), c.want) << c.what;
  }
}

TEST(Rect, HoldsItsTopLeftButNotItsBottomRightEdge) {
  const Rect r{2, 3, 5, 7};
  EXPECT_EQ(r.Dx(), 3);
  EXPECT_EQ(r.Dy(), 4);
  EXPECT_TRUE(r.Contains(2, 3));
  EXPECT_TRUE(r.Contains(4, 6));
  EXPECT_FALSE(r.Contains(5, 6));
  EXPECT_FALSE(r.Contains(4, 7));
  EXPECT_FALSE(r.Contains(1, 3));
  EXPECT_TRUE((Rect{5, 5, 5, 9}.Empty()));
  EXPECT_TRUE((Rect{5, 5, 4, 9}.Empty()));
  EXPECT_FALSE((Rect{5, 5, 4, 9}.Contains(4, 6)));
}

}  // namespace
}  // namespace pelmor::core
