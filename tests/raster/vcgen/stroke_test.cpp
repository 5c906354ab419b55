/*
 * Checks the outlines produced for strokes with round caps and round joins. A test adds points to
 * the path of a Stroke, then run() rewinds the converter and collects its vertices and commands up
 * to the stop. The expected numbers follow from a half width of 1: an open line gives one closed
 * outline at distance 1 round it, and a closed contour gives two, one on each side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "raster/conv/conv_stroke.h"
#include "raster/path/path_storage.h"
#include "raster/vertices.h"

namespace pelmor::raster {
namespace {

using testing::Collect;
using testing::V;

struct Stroke {
  explicit Stroke(double width) {
    // The stroker is given half the width: Stroke(2) sets 1, the distance of the expected points
    // from the line.
    conv.Stroker().SetWidth(width / 2);
    conv.Stroker().SetLineCap(LineCap::Round);
    conv.Stroker().SetLineJoin(LineJoin::Round);
  }
  std::vector<V> run() { return Collect(conv); }

  PathStorage path;
  // Bound to path, so path must stay declared before it; points added after construction are still
  // seen, because run() rewinds first.
  ConvStroke<PathStorage> conv{path};
};

int countCmd(const std::vector<V>& v, PathCommand c) {
  return int(std::count_if(v.begin(), v.end(), [c](const V& x) { return x.cmd == c; }));
}

TEST(Stroke, RoundCapsOfAWidthTwoLineHaveFivePointsEach) {
  Stroke s(2);
  s.path.MoveTo(0, 0);
  s.path.LineTo(10, 0);
  const std::vector<V> v = s.run();
  // Sine and cosine of 45 degrees. A cap turns 180 degrees in four such steps, hence five points:
  // (0, 1), (-h, h), (-1, 0), (-h, -h), (0, -1).
  const double h = std::sqrt(0.5);
  const std::vector<V> want = {
      {0, 1, kPathCmdMoveTo},   {-h, h, kPathCmdLineTo},   {-1, 0, kPathCmdLineTo},
      {-h, -h, kPathCmdLineTo}, {0, -1, kPathCmdLineTo},   {10, -1, kPathCmdLineTo},
      {10 + h, -h, kPathCmdLineTo}, {11, 0, kPathCmdLineTo}, {10 + h, h, kPathCmdLineTo},
      {10, 1, kPathCmdLineTo},  {0, 0, kPathEndClosedCW},
  };
  ASSERT_EQ(v.size(), want.size());
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(v[i].x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(v[i].y, want[i].y, 1e-12) << i;
    EXPECT_EQ(v[i].cmd, want[i].cmd) << i;
  }
}

TEST(Stroke, AContourOfOnePointHasNoOutline) {
  Stroke single(2);
  single.path.MoveTo(3, 3);
  EXPECT_TRUE(single.run().empty());

  Stroke twoMoves(2);
  twoMoves.path.MoveTo(0, 0);
  twoMoves.path.MoveTo(5, 5);
  twoMoves.path.LineTo(15, 5);
  const std::vector<V> v = twoMoves.run();
  EXPECT_EQ(countCmd(v, kPathCmdMoveTo), 1);
  for (const V& p : v) {
    if (IsVertex(p.cmd)) {
      // The line starts at x = 5 and its cap reaches back to 4, so anything further left would
      // come from the lone point at 0.
      EXPECT_GE(p.x, 4 - 1e-12);
    }
  }
}

TEST(Stroke, CoincidentPointsAreMerged) {
  Stroke s(2);
  s.path.MoveTo(0, 0);
  s.path.LineTo(0, 0);
  s.path.LineTo(10, 0);
  // Only 1e-15 away from the previous point, so it must merge as an exact duplicate does; a
  // segment this short would otherwise add a join.
  s.path.LineTo(10, 1e-15);
  Stroke plain(2);
  plain.path.MoveTo(0, 0);
  plain.path.LineTo(10, 0);
  EXPECT_EQ(s.run().size(), plain.run().size());
}

TEST(Stroke, AClosedContourGivesTwoOutlines) {
  Stroke s(2);
  s.path.MoveTo(0, 0);
  s.path.LineTo(10, 0);
  s.path.LineTo(10, 10);
  s.path.LineTo(0, 10);
  s.path.ClosePolygon();
  const std::vector<V> v = s.run();
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(countCmd(v, kPathCmdMoveTo), 2);
  const auto firstEnd = std::find_if(v.begin(), v.end(), [](const V& x) { return IsEndPoly(x.cmd); });
  ASSERT_NE(firstEnd, v.end());
  EXPECT_EQ(firstEnd->cmd, kPathEndClosedCCW);
  EXPECT_EQ((firstEnd + 1)->cmd, kPathCmdMoveTo);
  EXPECT_EQ(v.back().cmd, kPathEndClosedCW);
  EXPECT_EQ(countCmd(v, kPathEndClosedCCW), 1);
  EXPECT_EQ(countCmd(v, kPathEndClosedCW), 1);

  // One outline runs inside the square, the other outside.
  auto extent = [](auto from, auto to) {
    double lo = 1e9, hi = -1e9;
    for (auto it = from; it != to; ++it) {
      lo = std::min({lo, it->x, it->y});
      hi = std::max({hi, it->x, it->y});
    }
    return std::pair{lo, hi};
  };
  const auto [lo1, hi1] = extent(v.begin(), firstEnd);
  // Both ranges leave out the end command. Collect stores it as (0, 0), which would pull the inner
  // minimum from 1 down to 0.
  const auto [lo2, hi2] = extent(firstEnd + 1, v.end() - 1);
  const bool firstOutside = lo1 < 0;
  EXPECT_NEAR(firstOutside ? lo1 : lo2, -1, 1e-9);
  EXPECT_NEAR(firstOutside ? hi1 : hi2, 11, 1e-9);
  EXPECT_NEAR(firstOutside ? lo2 : lo1, 1, 1e-9);
  EXPECT_NEAR(firstOutside ? hi2 : hi1, 9, 1e-9);
}

TEST(Stroke, AFoldBackWithARoundJoinTurnsRoundNotInASpike) {
  Stroke s(2);
  s.path.MoveTo(0, 0);
  s.path.LineTo(10, 0);
  s.path.LineTo(0, 0);
  const std::vector<V> v = s.run();
  ASSERT_FALSE(v.empty());
  double maxX = -1e9;
  int onTurn = 0;
  for (const V& p : v) {
    if (!IsVertex(p.cmd)) continue;
    maxX = std::max(maxX, p.x);
    // Vertices beyond x = 10 belong to the turn and must lie on the circle of radius 1 round (10,
    // 0).
    if (p.x > 10) {
      ++onTurn;
      EXPECT_NEAR(std::hypot(p.x - 10, p.y), 1, 1e-9) << p.x << "," << p.y;
    }
  }
  EXPECT_NEAR(maxX, 11, 1e-9);
  EXPECT_GE(onTurn, 3);
}

TEST(Stroke, AStraightJoinAddsOnePoint) {
  Stroke s(2);
  s.path.MoveTo(0, 0);
  s.path.LineTo(5, 0);
  s.path.LineTo(10, 0);
  Stroke plain(2);
  plain.path.MoveTo(0, 0);
  plain.path.LineTo(10, 0);
  EXPECT_EQ(s.run().size(), plain.run().size() + 2);  // one point on each side
}

}  // namespace
}  // namespace pelmor::raster
