/*
 * Paints the graphite skin into memory images and judges the pixels, by golden pictures for whole
 * faces and by sampled points and areas for single rules. The tests start from factoryStates(),
 * change widgets through find() and paint through painted(); differing() and isAmber() help to
 * read the result. Tests of redrawing paint repeatedly with one skin, while tests of a fixed look
 * take a new one. Positions are in units of the 720 × 300 face and are multiplied by the scale to
 * reach device pixels.
 */
#include "auralind/editor/graphite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "auralind/controls/controls.h"
#include "auralind/editor/factory_states.h"
#include "support/golden.h"

namespace auralind {
namespace {

using pelmor::panelkit::State;
using pelmor::panelskin::Image;
using testing::factoryStates;

// Returns a reference into the caller's vector, so assignments change the states about to be
// painted; it holds only until the vector is resized. An id without a state ends the whole test
// program.
State& find(std::vector<State>& states, std::uint32_t id) {
  for (State& s : states)
    if (s.ID == id) return s;
  std::abort();
}

// A width or height of 0 means the face's own size, so scale 2 gives 1440 × 600. Another size
// changes the image but not the scale passed to the skin.
Image painted(graphite& skin, double scale, const std::vector<State>& states, int width = 0, int height = 0) {
  Image image(width ? width : static_cast<int>(std::lround(720 * scale)),
              height ? height : static_cast<int>(std::lround(300 * scale)));
  skin.Paint(image, scale, states);
  return image;
}

std::vector<std::uint8_t> pixels(const Image& image) {
  std::vector<std::uint8_t> out;
  // Copies row by row, 4 bytes per pixel, so the result is packed whatever lies between the rows
  // of an image.
  for (int y = 0; y < image.Height(); ++y) out.insert(out.end(), image.At(0, y), image.At(0, y) + image.Width() * 4);
  return out;
}

void expectGolden(const std::string& name, const Image& image) {
  pelmor::testing::ExpectMatchesGolden(EDITOR_GOLDEN_DIR, name, image.Width(), image.Height(), pixels(image));
}

// The device pixels where two pictures of one size differ.
struct changes {
  int count = 0;
  // The box starts inside out, so the first differing pixel sets all four edges. Both corners are
  // inclusive and mean nothing while the count is 0.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
changes differing(const Image& a, const Image& b) {
  changes c;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      // A pixel counts once however many of its bytes differ. The loops run over a's size, so b
      // must be at least as large.
      if (std::equal(a.At(x, y), a.At(x, y) + 4, b.At(x, y))) continue;
      ++c.count;
      c.x0 = std::min(c.x0, x), c.y0 = std::min(c.y0, y), c.x1 = std::max(c.x1, x), c.y1 = std::max(c.y1, y);
    }
  }
  return c;
}

// The last condition rejects pale tones that pass the three limits: red 201 with blue 165 fails,
// as 201 is not above 225.
bool isAmber(const std::uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 170 && p[0] > p[2] + 60; }

TEST(Graphite, FactoryFaceAtBothScales) {
  for (double scale : {1.0, 2.0}) {
    graphite skin;
    expectGolden(scale == 1 ? "factory_1x" : "factory_2x", painted(skin, scale, factoryStates()));
  }
}

TEST(Graphite, BypassFocusAndTypingFace) {
  std::vector<State> states = factoryStates();
  find(states, 8).Value = 1;
  find(states, 1).Focused = true;
  find(states, 3).Typing = true;
  find(states, 0).Value = 0.7;
  find(states, 0).Text = "3.5 m";
  find(states, 2).Value = 1;
  find(states, 2).Text = "16";
  graphite skin;
  expectGolden("bypass_focus_typing_1x", painted(skin, 1, states));
}

TEST(Graphite, MovingADialRedrawsOnlyItsAreaAndTheDiagramItFeeds) {
  struct row {
    std::uint32_t id;
    bool feedsDiagram;
  };
  for (const row& r : {row{0, true}, row{3, true}, row{5, false}, row{7, false}}) {
    SCOPED_TRACE(r.id);
    graphite skin;
    // Both paints below go through the one skin, so the second is an update of the first rather
    // than a fresh picture.
    std::vector<State> states = factoryStates();
    const Image before = painted(skin, 2, states);
    // Adding 0.15 keeps the four values within 0 to 1; the highest goes from 0.8 to 0.95.
    find(states, r.id).Value += 0.15;
    find(states, r.id).Text = "moved";
    const Image after = painted(skin, 2, states);
    const facePlace& d = rowOf(r.id).editor.place;
    const double left = (d.x - d.radius - 13) * 2, top = (d.y - d.radius - 10) * 2;
    const double right = (d.x + d.radius + 13) * 2, bottom = (d.valueY + 16) * 2;
    // The dial's own area changed; outside it only the diagram window may.
    int outside = 0, diagram = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 1440; ++x) {
        if (std::equal(before.At(x, y), before.At(x, y) + 4, after.At(x, y))) continue;
        // The dial's area is ruled out first, so a pixel that lies in both areas is not counted as
        // diagram.
        if (x >= left && x < right && y >= top && y < bottom) continue;
        (x >= 38 && x < 404 && y >= 98 && y < 506 ? diagram : outside)++;
      }
    }
    // Without this, a repaint that changed nothing would pass for the dials that do not feed the
    // diagram.
    EXPECT_GT(differing(before, after).count, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(diagram > 0, r.feedsDiagram);
  }
}

TEST(Graphite, TheSameStatesPaintTheSameFaceAndAScaleChangeStartsAfresh) {
  graphite skin;
  const std::vector<State> states = factoryStates();
  const Image first = painted(skin, 1, states);
  EXPECT_EQ(differing(first, painted(skin, 1, states)).count, 0);
  // After a paint at another scale the plate and every part are new.
  const Image doubled = painted(skin, 2, states);
  // The reference has painted nothing before, so a leftover of scale 1 in the reused skin would
  // show as a difference.
  graphite fresh;
  EXPECT_EQ(differing(doubled, painted(fresh, 2, states)).count, 0);
  // Must be read before the next paint, which takes the skin back to scale 1.
  EXPECT_EQ(skin.Plate().Width(), 1440);
  EXPECT_EQ(differing(first, painted(skin, 1, states)).count, 0);
}

TEST(Graphite, SwitchesShowTheirStateAndTheAgcSwitchIsVeiled) {
  struct row {
    std::uint32_t id;
    double value;
    bool focused, disabled, outline;
  };
  // An outline is expected when the switch is focused, or when it is on and not disabled.
  const row rows[] = {
      {8, 0, false, false, false}, {8, 1, false, false, true},  {8, 0, true, false, true},
      {9, 1, false, true, false},  {9, 1, true, true, true},    {9, 0, false, true, false},
  };
  // Takes `disabled` apart from the row, so that the same switch can be painted again live as the
  // reference for its brightness.
  auto paint = [](const row& r, bool disabled) {
    std::vector<State> states = factoryStates();
    State& s = find(states, r.id);
    s.Value = r.value, s.Focused = r.focused, s.Disabled = disabled;
    graphite skin;
    return painted(skin, 2, states);
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "id " << r.id << " value " << r.value << " focused " << r.focused);
    const Image image = paint(r, r.disabled);
    const double y = r.id == 9 ? 266 : 229;
    // Between the pill and its outline: amber only round a live switch that
    // is on, or round a focused one.
    EXPECT_EQ(isAmber(image.At(2 * 486.5, 2 * y)), r.outline);
    // The metal button on its side, the empty slot on the other.
    const double buttonX = r.value > 0.5 ? 518 : 498, slotX = r.value > 0.5 ? 498 : 518;
    const std::uint8_t* button = image.At(2 * buttonX, 2 * (y - 3));
    const std::uint8_t* slot = image.At(2 * slotX, 2 * y);
    EXPECT_LT(slot[0] + slot[1] + slot[2], 3 * 20);
    // A disabled switch is veiled: its button at about half the brightness.
    const Image liveImage = paint(r, false);
    const std::uint8_t* live = liveImage.At(2 * buttonX, 2 * (y - 3));
    const double ratio = double(button[0] + button[1] + button[2]) / (live[0] + live[1] + live[2]);
    EXPECT_GT(live[0] + live[1] + live[2], 3 * 70);
    // For a live row both images come from the same states, so the ratio is 1; a disabled one must
    // lie between 0.49 and 0.55.
    EXPECT_NEAR(ratio, r.disabled ? 0.52 : 1, 0.03);
  }
}

TEST(Graphite, ReadOutsKeepTheirSizeRules) {
  // Height of the amber text in a well, in device pixels.
  auto textHeight = [](const Image& image, double cx, double cy, double halfWidth, double halfHeight) {
    int top = 1 << 30, bottom = -1;
    for (int y = static_cast<int>(2 * (cy - halfHeight)); y < 2 * (cy + halfHeight); ++y)
      for (int x = static_cast<int>(2 * (cx - halfWidth)); x < 2 * (cx + halfWidth); ++x)
        if (isAmber(image.At(x, y))) top = std::min(top, y), bottom = std::max(bottom, y);
    // A well without amber gives −2^30 here, which fails the height check.
    return bottom - top + 1;
  };
  struct row {
    std::uint32_t id;
    std::string text;
    double size;
  };
  // Id 0 drops from 14 to 12.5 when its text grows from six to seven characters, while id 7 keeps
  // 18 even with eight.
  const row rows[] = {{0, "99.9 m", 14}, {0, "99.95 m", 12.5}, {7, "-3 dB", 18}, {7, "-14.9 dB", 18}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::vector<State> states = factoryStates();
    find(states, r.id).Text = r.text;
    graphite skin;
    const Image image = painted(skin, 2, states);
    // At size 18 the expected height is 2 × 0.72 × 18 = 25.92, so 24 to 28 pixel rows pass.
    const facePlace& d = rowOf(r.id).editor.place;
    // Digits stand about 0.72 of the size tall.
    EXPECT_NEAR(textHeight(image, d.x, d.valueY, 30, 12), 2 * 0.72 * r.size, 2.5);
  }
}

TEST(Graphite, ATypedDialShowsAnEmptyWell) {
  std::vector<State> states = factoryStates();
  // The state keeps its text "-10 dB", so the well is empty only if the skin leaves the text out
  // because of Typing.
  find(states, 6).Typing = true;
  graphite skin;
  const Image image = painted(skin, 2, states);
  const facePlace& d = rowOf(6).editor.place;
  int amber = 0;
  for (int y = 2 * (d.valueY - 8); y < 2 * (d.valueY + 8); ++y)
    for (int x = 2 * (d.x - 28); x < 2 * (d.x + 28); ++x) amber += isAmber(image.At(x, y));
  EXPECT_EQ(amber, 0);
}

TEST(Graphite, AFrameOfAnotherShapeStretchesThePlateOnly) {
  graphite wide, normal;
  const Image stretched = painted(wide, 1, factoryStates(), 1440, 300);
  const Image face = painted(normal, 1, factoryStates());
  // Everything drawn keeps the single scale: the left 720 × 300 differ from
  // the normal face only where the background shows through.
  EXPECT_EQ(wide.Plate().Width(), 1440);
  // The stretched background reaches the far right: no dark backdrop at the
  // middle of the right edge but at its rounded corners.
  const std::uint8_t* edge = stretched.At(1430, 150);
  EXPECT_GT(edge[0] + edge[1] + edge[2], 3 * 25);
  // The title stands where it stands on the normal face.
  int same = 0, title = 0;
  for (int y = 12; y < 32; ++y)
    for (int x = 250; x < 470; ++x) {
      // Asking for blue above 200 keeps amber out, whose blue stays below 170.
      const bool white = face.At(x, y)[0] > 200 && face.At(x, y)[2] > 200;
      title += white;
      same += white && stretched.At(x, y)[0] > 200 && stretched.At(x, y)[2] > 200;
    }
  // Guards the comparison below, which would also hold with no title at all, as 0 equals 0.
  EXPECT_GT(title, 300);
  EXPECT_EQ(same, title);
}

}  // namespace
}  // namespace auralind
