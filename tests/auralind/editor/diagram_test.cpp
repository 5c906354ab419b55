/*
 * Checks the crosstalk diagram at three stages: parameter values fed in by id, the layout derived
 * from them, and the list of shapes to draw. made() sets the fields directly, so the layout and
 * drawing tests do not depend on feed(). Where positions follow from the distances, the tests take
 * their reference points from geometry() and pick shapes out of drawing() by type with only().
 * Lines are told apart by width and position, so a stroke width changed in the drawing must be
 * followed here.
 */
#include "auralind/editor/diagram.h"

#include <gtest/gtest.h>

#include <cmath>

namespace auralind {
namespace {

diagram made(double speaker, double listener, double db, int steps, bool bypass = false) {
  diagram d;
  d.speaker = speaker;
  d.listener = listener;
  d.db = db;
  d.steps = steps;
  d.bypass = bypass;
  return d;
}

// Keeps the drawing order, which the tests rely on when they index the result, and returns copies,
// so a temporary such as drawing(d) may be passed.
template <class T>
std::vector<T> only(const std::vector<diagramShape>& shapes) {
  std::vector<T> out;
  for (const diagramShape& s : shapes)
    if (const T* t = std::get_if<T>(&s)) out.push_back(*t);
  return out;
}

TEST(Diagram, FeedMapsTheNormalisedParameters) {
  struct row {
    std::uint32_t id;
    double value;
    diagram want;
  };
  // Ids 0 and 1 expect 1 + 499 × value, so 99/499 gives 100. Id 2 expects 1 + 15 × value, rounded,
  // and id 3 expects −15 + 15 × value.
  const row rows[] = {
      {0, 0, made(1, 0, 0, 0)},
      {0, 1, made(500, 0, 0, 0)},
      {1, 99.0 / 499, made(0, 100, 0, 0)},
      {2, 0, made(0, 0, 0, 1)},
      {2, 0.5, made(0, 0, 0, 8)},  // 8.5 rounds to even
      {2, 1, made(0, 0, 0, 16)},
      {2, std::nextafter(0.1f, 1.0f), made(0, 0, 0, 3)},  // 2.50000024 steps in double: the processor's 3
      {3, 0, made(0, 0, -15, 0)},
      {3, 1, made(0, 0, 0, 0)},
      {8, 0.5, made(0, 0, 0, 0, false)},
      {8, 0.51, made(0, 0, 0, 0, true)},
      {8, std::nextafter(0.5, 1.0), made(0, 0, 0, 0, false)},  // 0.5 in 32 bits: the processor does not bypass
      {4, 0.7, made(0, 0, 0, 0)},  // not an input of the diagram
      {9, 1, made(0, 0, 0, 0)},
  };
  for (const row& r : rows) {
    // A fresh diagram per row: the comparison covers the whole object, so it also shows that
    // feeding one id leaves the other fields at their start values.
    diagram d;
    d.feed(r.id, r.value);
    EXPECT_EQ(d, r.want) << "id " << r.id << " value " << r.value;
  }
}

TEST(Diagram, DistancesMoveTheLoudspeakersAndTheHead) {
  struct row {
    double speaker, listener, left, right, head;
  };
  // The positions lie around the centre line x = 110: 84 and 136 mean a half spacing of 26, 36 and
  // 184 one of 74.
  for (const row& r : {row{1, 1, 84, 136, 168}, row{500, 500, 36, 184, 228}}) {
    const diagram d = made(r.speaker, r.listener, 0, 8);
    const diagramGeometry g = geometry(d);
    EXPECT_NEAR(110 - g.halfSpacing, r.left, 1e-9);
    EXPECT_NEAR(110 + g.halfSpacing, r.right, 1e-9);
    EXPECT_NEAR(g.headY, r.head, 1e-9);
    // The tweeters stand above the cabinets' centres; the head ring is last
    // but the ears and shoulders.
    const std::vector<diagramRing> rings = only<diagramRing>(drawing(d));
    // Must stop the test on a mismatch, as the indexing below would run past a shorter list.
    ASSERT_EQ(rings.size(), 7u);
    EXPECT_NEAR(rings[0].x, r.left, 1e-9);
    EXPECT_NEAR(rings[0].y, 75, 1e-9);
    EXPECT_NEAR(rings[3].x, r.right, 1e-9);
    EXPECT_NEAR(rings[6].y, r.head, 1e-9);
    EXPECT_EQ(rings[6].r, 15);
  }
}

// The dashes of one side's crosstalk path, split at the mark.
struct sideDashes {
  std::vector<diagramLine> before, after;
};

// Rebuilds the straight path from (x, 102) to the point beside the opposite ear and keeps the
// lines that start on it. The spacing cancels out at the far end: x + a is 110 − 10 × side.
sideDashes dashesOf(const diagram& d, double side) {
  const diagramGeometry g = geometry(d);
  const double x = 110 + side * g.halfSpacing;
  const double a = -side * (10 + g.halfSpacing), b = g.headY - 114;
  // The cross product below is the distance from the path times this length, so the tolerance lets
  // a start stray by a millionth of the length.
  const double length = std::hypot(a, b);
  sideDashes out;
  for (const diagramLine& l : only<diagramLine>(drawing(d))) {
    // These widths belong to other strokes. A dash of exactly such a width would be lost, so
    // callers need an attenuation that gives another one, such as the 1.6 expected at 0.
    if (l.width == 1.3 || l.width == 1.35 || l.width == 1.8 || l.width == 2) continue;
    // On this side's path, not on the other side's.
    if (std::fabs((l.x1 - x) * b - (l.y1 - 102) * a) > 1e-6 * length * length) continue;
    // Projects the start onto the path: t is 0 at the loudspeaker and 1 at the ear, with the mark
    // at 0.42.
    const double t = ((l.x1 - x) * a + (l.y1 - 102) * b) / (length * length);
    (t < 0.42 ? out.before : out.after).push_back(l);
  }
  return out;
}

TEST(Diagram, RecursionStepsSetTheDashesAroundTheMark) {
  struct row {
    int steps;
    size_t before, after;
  };
  // The two counts add up to the steps, 8 giving 3 + 5; a single step leaves the stretch before
  // the mark empty.
  for (const row& r : {row{1, 0, 1}, row{8, 3, 5}, row{16, 7, 9}}) {
    for (double side : {-1.0, 1.0}) {
      const sideDashes s = dashesOf(made(120, 200, -6, r.steps), side);
      EXPECT_EQ(s.before.size(), r.before) << r.steps << " steps, side " << side;
      EXPECT_EQ(s.after.size(), r.after) << r.steps << " steps, side " << side;
    }
  }
}

TEST(Diagram, DashesFillEachStretchEvenlyAndLeaveTheMarkFree) {
  const diagram d = made(250, 300, -3, 12);
  const diagramGeometry g = geometry(d);
  const double x = 110 - g.halfSpacing, a = 10 + g.halfSpacing, b = g.headY - 114;
  const double mx = x + 0.42 * a, my = 102 + 0.42 * b;
  const sideDashes s = dashesOf(d, -1);
  ASSERT_EQ(s.before.size(), 5u);
  ASSERT_EQ(s.after.size(), 7u);
  // Equal dash lengths within a stretch, and gaps of 32 % of a dash slot.
  auto length = [](const diagramLine& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); };
  for (const auto* stretch : {&s.before, &s.after}) {
    for (size_t j = 1; j < stretch->size(); ++j) {
      EXPECT_NEAR(length((*stretch)[j]), length((*stretch)[0]), 1e-9);
      // Measures from the end of one dash to the start of the next, so the dashes must be listed
      // and drawn from the loudspeaker towards the ear.
      const double gap = std::hypot((*stretch)[j].x1 - (*stretch)[j - 1].x2, (*stretch)[j].y1 - (*stretch)[j - 1].y2);
      EXPECT_NEAR(gap / (gap + length((*stretch)[0])), 0.32, 1e-9);
    }
  }
  // The stretches end 6 units before and start 6 units after the mark, less
  // the gap's share at each end.
  const double slotBefore = (0.42 * std::hypot(a, b) - 6) / 5;
  EXPECT_NEAR(std::hypot(mx - s.before.back().x2, my - s.before.back().y2), 6 + 0.16 * slotBefore, 1e-9);
  // Each of the 7 slots holds a dash of 68 % with 16 % free on either side. Neighbours are
  // therefore 32 % apart, and the outer dashes stand 16 % in from the stretch's ends.
  const double slotAfter = (0.58 * std::hypot(a, b) - 6) / 7;
  EXPECT_NEAR(std::hypot(s.after.front().x1 - mx, s.after.front().y1 - my), 6 + 0.16 * slotAfter, 1e-9);
  // The last dash ends short of the point beside the opposite ear.
  EXPECT_NEAR(s.after.back().x2, x + (1 - 0.16 * slotAfter / std::hypot(a, b)) * a, 1e-9);
}

TEST(Diagram, AttenuationSetsTheDashStrengthAndWidth) {
  struct row {
    double db, strength, width;
  };
  for (const row& r : {row{-15, 0.3752, 1.1314}, row{0, 1, 1.6}}) {
    const sideDashes s = dashesOf(made(100, 100, r.db, 8), 1);
    ASSERT_FALSE(s.after.empty());
    EXPECT_NEAR(s.after[0].strength, r.strength, 5e-4) << r.db;
    EXPECT_NEAR(s.after[0].width, r.width, 5e-4) << r.db;
  }
}

TEST(Diagram, TheMarkSitsOnEachCrosstalkPath) {
  const diagram d = made(61, 200, -4, 8);
  const diagramGeometry g = geometry(d);
  const std::vector<diagramBlot> blots = only<diagramBlot>(drawing(d));
  ASSERT_EQ(blots.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const double side = i == 0 ? -1 : 1;
    const double x = 110 + side * g.halfSpacing;
    EXPECT_NEAR(blots[i].x, x + 0.42 * (-side * (10 + g.halfSpacing)), 1e-9);
    EXPECT_NEAR(blots[i].y, 102 + 0.42 * (g.headY - 114), 1e-9);
    EXPECT_EQ(blots[i].r, 5);
  }
  // Two strokes of 1.8 units cross on each blot.
  size_t strokes = 0;
  for (const diagramLine& l : only<diagramLine>(drawing(d))) strokes += l.width == 1.8;
  EXPECT_EQ(strokes, 4u);
}

TEST(Diagram, BypassDrawsPlainCrosstalkLinesWithoutMarks) {
  for (int steps : {1, 8, 16}) {
    // A dash at −15 has a strength of about 0.375; with bypass on, each line is expected at 1
    // whatever the steps.
    const diagram d = made(300, 150, -15, steps, true);
    const diagramGeometry g = geometry(d);
    const std::vector<diagramShape> shapes = drawing(d);
    EXPECT_TRUE(only<diagramBlot>(shapes).empty());
    size_t plain = 0;
    for (const diagramLine& l : only<diagramLine>(shapes)) {
      EXPECT_NE(l.width, 1.8);
      EXPECT_EQ(l.strength, 1);
      for (double side : {-1.0, 1.0}) {
        const double x = 110 + side * g.halfSpacing;
        plain += l.x1 == x && l.y1 == 102 && std::fabs(l.x2 - (110 - 10 * side)) < 1e-9 &&
                 std::fabs(l.y2 - (g.headY - 12)) < 1e-9 && l.width == 1.3;
      }
    }
    EXPECT_EQ(plain, 2u) << steps;
  }
}

TEST(Diagram, EachLoudspeakerHasItsCabinetDriversAndWaves) {
  const std::vector<diagramShape> shapes = drawing(made(100, 100, 0, 4));
  const std::vector<diagramWave> waves = only<diagramWave>(shapes);
  ASSERT_EQ(waves.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(waves[i].y, 81 + 25 + 6 * i);
    EXPECT_EQ(waves[i].halfLength, 12 + 2 * i);
  }
  // Per loudspeaker seven cabinet lines and one direct path; head: two ears,
  // four shoulder lines and the base.
  size_t thin = 0;
  // At 0 the dashes are 1.6 wide and the mark strokes 1.8, so neither is counted. The total is 16
  // + 2 + 4 + 1 = 23.
  for (const diagramLine& l : only<diagramLine>(shapes)) thin += l.width == 1.3 || l.width == 1.35 || l.width == 2;
  EXPECT_EQ(thin, 2 * (7 + 1) + 2 + 4 + 1u);
}

}  // namespace
}  // namespace auralind
