/*
 * Collects the vertices that ellipses, arcs and rounded rectangles generate and checks their
 * number, order and position. Closed shapes end with a command entry after the last point, whereas
 * an arc stays open and ends on a line vertex.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "raster/shapes/arc.h"
#include "raster/shapes/ellipse.h"
#include "raster/shapes/rounded_rect.h"
#include "raster/vertices.h"

namespace pelmor::raster {
namespace {

using testing::Collect;
using testing::V;

TEST(Ellipse, StepCountKeepsTheChordErrorNearAnEighthPixel) {
  struct Case {
    double r;
    int steps;
  };
  // With 20 steps at radius 10, a chord strays 10 * (1 - cos(pi / 20)), about 0.123, from the
  // circle. Larger radii need more steps to stay that close.
  for (const Case& c : {Case{1, 7}, Case{10, 20}, Case{100, 63}}) {
    Ellipse e(50, 50, c.r, c.r);
    EXPECT_EQ(e.Steps(), c.steps) << c.r;
    const std::vector<V> v = Collect(e);
    ASSERT_EQ(v.size(), size_t(c.steps) + 1) << c.r;
    EXPECT_EQ(v.front().cmd, kPathCmdMoveTo);
    EXPECT_EQ(v.back().cmd, kPathEndClosedCCW);
    for (size_t i = 1; i + 1 < v.size(); ++i) EXPECT_EQ(v[i].cmd, kPathCmdLineTo);
  }
}

TEST(Ellipse, RunsWithIncreasingAngleUnlessClockwise) {
  Ellipse ccw(0, 0, 10, 5, 4, false);
  std::vector<V> v = Collect(ccw);
  EXPECT_NEAR(v[0].x, 10, 1e-12);
  // Four steps are 90 degrees each, so the second vertex is at the top or bottom of the ellipse
  // and its sign shows the direction.
  EXPECT_NEAR(v[1].y, 5, 1e-12);  // a quarter turn: y grows first
  Ellipse cw(0, 0, 10, 5, 4, true);
  v = Collect(cw);
  EXPECT_NEAR(v[1].y, -5, 1e-12);
}

TEST(Ellipse, AbsurdRadiiGiveBoundedOutlines) {
  for (double r : {1e300, std::nan(""), double(INFINITY)}) {
    // Infinity and NaN have no valid integer value, so the step count has to be bounded before it
    // is converted.
    Ellipse e(0, 0, r, r);
    EXPECT_LE(e.Steps(), 65536) << r;
    EXPECT_GE(e.Steps(), 0) << r;
  }
}

TEST(Arc, EndsExactlyAtTheEndAngle) {
  Arc a(0, 0, 26, 26, 0, std::numbers::pi / 2);
  const std::vector<V> v = Collect(a);
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v.front().cmd, kPathCmdMoveTo);
  EXPECT_EQ(v.back().cmd, kPathCmdLineTo);
  // Exact comparison is meant: the last vertex must come from the end angle itself, not from
  // summed steps that gather rounding error.
  EXPECT_EQ(v.back().x, std::cos(std::numbers::pi / 2) * 26);
  EXPECT_EQ(v.back().y, 26);
  for (size_t i = 1; i < v.size(); ++i) EXPECT_GT(v[i].y, v[i - 1].y);
}

TEST(RoundedRect, RadiiAreScaledDownToFitTheShorterSide) {
  // Two radii of 8 need 16 units on a side of 10, so both shrink by 10 / 16 to 5. Two of 4 need 8
  // and stay as they are.
  RoundedRect rr(0, 0, 20, 10, 8);
  rr.NormalizeRadius();
  EXPECT_DOUBLE_EQ(rr.RX1(), 5);
  EXPECT_DOUBLE_EQ(rr.RY1(), 5);

  RoundedRect fits(0, 0, 20, 10, 4);
  fits.NormalizeRadius();
  EXPECT_DOUBLE_EQ(fits.RX1(), 4);
}

TEST(RoundedRect, CornersInAnyOrderGiveTheSameOutline) {
  RoundedRect a(30, 20, 0, 0, 5);
  RoundedRect b(0, 0, 30, 20, 5);
  const std::vector<V> va = Collect(a);
  const std::vector<V> vb = Collect(b);
  ASSERT_EQ(va.size(), vb.size());
  for (size_t i = 0; i < va.size(); ++i) {
    EXPECT_EQ(va[i].x, vb[i].x);
    EXPECT_EQ(va[i].y, vb[i].y);
    EXPECT_EQ(va[i].cmd, vb[i].cmd);
  }
}

TEST(RoundedRect, StartsAtTheLeftOfTheTopLeftCornerAndRunsClockwiseOnScreen) {
  RoundedRect rr(0, 0, 30, 20, 5);
  const std::vector<V> v = Collect(rr);
  ASSERT_GT(v.size(), 8u);
  EXPECT_EQ(v.front().cmd, kPathCmdMoveTo);
  EXPECT_NEAR(v.front().x, 0, 1e-12);
  EXPECT_NEAR(v.front().y, 5, 1e-12);
  EXPECT_EQ(v.back().cmd, kPathEndClosedCCW);
  double area2 = 0;  // shoelace sum, positive for clockwise on a y-down screen
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    EXPECT_TRUE(i == 0 || v[i].cmd == kPathCmdLineTo) << i;
    const V& p = v[i];
    // The last entry is the end command and has no point, so the index wraps at size - 1 to link
    // the last point with the first.
    const V& q = v[(i + 1) % (v.size() - 1)];
    area2 += p.x * q.y - q.x * p.y;
    EXPECT_GE(p.x, -1e-9);
    EXPECT_LE(p.x, 30 + 1e-9);
  }
  EXPECT_GT(area2, 0);
  // The area of a 30 x 20 box with corners of radius 5, less the chord
  // segments (about 0.55 per corner).
  EXPECT_NEAR(area2 / 2, 600 - (4 - std::numbers::pi) * 25, 3);
  // Chords lie inside the rounded corners, so the area must stay strictly below the exact 578.5.
  EXPECT_LT(area2 / 2, 600 - (4 - std::numbers::pi) * 25);
}

}  // namespace
}  // namespace pelmor::raster
