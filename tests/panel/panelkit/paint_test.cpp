#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "panel/panelkit/canvas.h"
#include "panel/panelkit/fakes.h"
#include "panel/panelkit/panel.h"
#include "panel/panelkit/theme.h"
#include "panel/panelkit/rows.h"
#include "panel/panelkit/widgets.h"
#include "support/golden.h"

namespace pelmor::panelkit {
namespace {

constexpr double pi = std::numbers::pi;

struct Fixture : testing::PanelFixture {
  using PanelFixture::PanelFixture;

  // The face painted at `scale` into a new image of the layout's size.
  panelskin::Image paint(double scale) {
    const Layout& l = panel->layout();
    panelskin::Image img(int(std::lround(l.Width * scale)), int(std::lround(l.Height * scale)));
    panel->Paint(img, scale);
    return img;
  }
};

std::span<const uint8_t> bytes(const panelskin::Image& img) {
  return {img.Pixels(), size_t(img.Stride()) * size_t(img.Height())};
}

void expectGolden(const std::string& name, const panelskin::Image& img) {
  pelmor::testing::ExpectMatchesGolden(PANEL_GOLDEN_DIR, name, img.Width(), img.Height(), bytes(img));
}

raster::Color at(const panelskin::Image& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return raster::Color{p[0], p[1], p[2], p[3]};
}

// The test layout with the gain dial focused and the push button held down.
void dressUp(Fixture& f) {
  f.panel->focus = &f.w(0);
  ASSERT_TRUE(f.panel->hold(f.w(8)));
  dynamic_cast<button&>(f.w(8)).down = true;
}

TEST(DefaultLook, EveryWidgetKindMatchesTheGoldenAtScaleOneAndTwo) {
  for (double scale : {1.0, 2.0}) {
    Fixture f;
    dressUp(f);
    expectGolden(scale == 1 ? "default_look" : "default_look_2x", f.paint(scale));
  }
}

TEST(DefaultLook, TextEntryOverlayMatchesTheGolden) {
  Fixture f;
  f.panel->focus = &f.w(0);
  f.panel->entry = entry{&f.w(0), U"-6.25", 4, 2, U"-6"};  // ".2" selected, caret after it
  f.panel->entry->caret = 4;
  expectGolden("entry", f.paint(2));
}

TEST(DefaultLook, PopUpListFaceMatchesTheGolden) {
  Fixture f;
  auto* mode = dynamic_cast<choice*>(&f.w(5));
  ASSERT_NE(mode, nullptr);
  const double w = std::max(mode->box.w, textWidth(true, "Medium", 12) + 36);
  f.panel->list = list{mode, w, 24 * 3 + 8, 2, -1};  // value 0.5 chooses "Medium"; "Hard" hovered
  panelskin::Image img(int(w * 2), (24 * 3 + 8) * 2);
  f.panel->PaintList(img, 2);
  expectGolden("list", img);
}

TEST(Canvas, TextStartsOnAWholePixelAtTheScaledSize) {
  // At scale 2, x = 10.3 is 20.6 pixels: drawn from pixel 21 with a 24-pixel face.
  panelskin::Image viaCanvas(80, 40), direct(80, 40);
  canvas c;
  c.target(viaCanvas, 2);
  c.text(false, alignLeft, colorText, "Hz", 10.3, 15, 12);
  panelskin::Face face(typeface(false), 24);
  face.Draw(direct, colorText, 21 * 64, 30, "Hz");
  EXPECT_TRUE(std::equal(bytes(viaCanvas).begin(), bytes(viaCanvas).end(), bytes(direct).begin()));
  // Centred and right-aligned texts are measured in 1/64 pixels first.
  panelskin::Image centred(80, 40), right(80, 40);
  c.target(centred, 1);
  c.text(true, alignCentre, colorText, "Hz", 40, 20, 12);
  c.target(right, 1);
  c.text(true, alignRight, colorText, "Hz", 40, 20, 12);
  panelskin::Face bold(typeface(true), 12);
  const int64_t w = bold.Measure("Hz");
  panelskin::Image want(80, 40);
  bold.Draw(want, colorText, (40 * 64 - w / 2 + 32) & ~63, 20, "Hz");
  EXPECT_TRUE(std::equal(bytes(centred).begin(), bytes(centred).end(), bytes(want).begin()));
  EXPECT_DOUBLE_EQ(textWidth(true, "Hz", 12), double(w) / 64);
}

TEST(Canvas, AnArcIsAPolylineOfAtMostOneAndAHalfUnitsPerSegment) {
  panelskin::Image img(100, 100);
  canvas c;
  c.target(img, 1);
  c.arc(colorAccent, 50, 50, 26, 3 * pi / 4, 9 * pi / 4, 5);
  const raster::PathStorage& path = c.context()->Engine().Path();
  ASSERT_EQ(path.TotalVertices(), 85u);  // n = ceil(4.712 x 26 / 1.5) = 82, n + 3 points
  EXPECT_NEAR(path.At(84).X, 50 + 26 * std::cos(9 * pi / 4), 1e-9);
  EXPECT_NEAR(path.At(84).Y, 50 + 26 * std::sin(9 * pi / 4), 1e-9);
  EXPECT_NEAR(path.At(0).X, 50 + 26 * std::cos(3 * pi / 4), 1e-9);
}

TEST(Theme, HaloIsTheAccentMixedTowardsTheBackground) {
  EXPECT_EQ(colorHalo, (raster::Color{157, 113, 48, 255}));
  EXPECT_EQ(mix(colorBody, colorAccent, 0.45), (raster::Color{136, 104, 56, 255}));
}

Layout oneDial(double radius, std::string low = "", std::string high = "") {
  Layout l;
  l.Width = 140, l.Height = 120;
  Dial d;
  d.Common.ID = 2;
  d.X = 70, d.Y = 50, d.Radius = radius;
  d.Low = std::move(low), d.High = std::move(high);
  l.Add(d);
  return l;
}

TEST(DefaultLook, ADialAtZeroHasNoValueArcButItsPointer) {
  // The arc starts at 3 pi / 4 on the circle of radius 26.
  const int ax = int(70 + 26 * std::cos(3 * pi / 4)), ay = int(50 + 26 * std::sin(3 * pi / 4));
  Fixture f(oneDial(26));
  f.params->values[2] = 0;
  panelskin::Image zero = f.paint(1);
  EXPECT_EQ(at(zero, ax, ay), colorTrack);
  // The pointer at the start angle, 0.3 r .. 0.62 r from the centre.
  const int px = int(70 + 0.46 * 26 * std::cos(3 * pi / 4));
  const int py = int(50 + 0.46 * 26 * std::sin(3 * pi / 4));
  EXPECT_EQ(at(zero, px, py), colorText);
  f.params->values[2] = 1e-9;  // a round cap of accent at the start
  EXPECT_EQ(at(f.paint(1), ax, ay), colorAccent);
}

TEST(DefaultLook, ADisabledSwitchDiffersBetweenOnAndOffOnlyInItsKnob) {
  Fixture f;
  f.params->values[6] = 0;
  panelskin::Image off = f.paint(1);
  f.params->values[6] = 1;
  panelskin::Image on = f.paint(1);
  int differing = 0;
  for (int y = 0; y < off.Height(); ++y) {
    for (int x = 0; x < off.Width(); ++x) {
      if (at(off, x, y) == at(on, x, y)) continue;
      ++differing;
      // Only around the two knob positions (320 + 8 and 320 + 20, 98).
      EXPECT_TRUE(std::abs(y - 98) <= 7 && x >= 320 && x <= 347) << x << "," << y;
    }
  }
  EXPECT_GT(differing, 0);
  EXPECT_EQ(at(on, 334, 91), mix(colorTrack, colorBackground, 0.3));  // the track above the knobs
  EXPECT_EQ(at(on, 340, 98), colorQuiet);                             // the knob, also when on
}

TEST(DefaultLook, CaptionsMoveBesideTheDialWhenCrowded) {
  {
    // Short captions under a large dial stay centred below the ends of the scale.
    Layout l = oneDial(40, "L", "H");
    dynamic_cast<Dial&>(const_cast<Control&>(*l.Controls[0])).ValueY = 200;  // away from the read-out
    Fixture f(l);
    const auto [lo, hi] = dynamic_cast<dial&>(f.w(0)).captions();
    EXPECT_EQ(lo.a, alignCentre);
    EXPECT_DOUBLE_EQ(lo.anchor, 70 - 40 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(hi.baseline, 50 + 40 + 14.5);
  }
  {
    // Wide captions under a small dial would overlap each other.
    Layout l = oneDial(10, "minimum", "maximum");
    dynamic_cast<Dial&>(const_cast<Control&>(*l.Controls[0])).ValueY = 200;  // away from the read-out
    Fixture f(l);
    const auto [lo, hi] = dynamic_cast<dial&>(f.w(0)).captions();
    const double s = 10 / std::sqrt(2.0), b = 50 + s + 2.65;
    const double d = std::sqrt((15.5 * 15.5) - (b - 7.5 - 50) * (b - 7.5 - 50)) + 1.5;
    EXPECT_EQ(lo.a, alignRight);
    EXPECT_EQ(hi.a, alignLeft);
    EXPECT_DOUBLE_EQ(lo.anchor, 70 - d);
    EXPECT_DOUBLE_EQ(hi.anchor, 70 + d);
    EXPECT_DOUBLE_EQ(lo.baseline, b);
  }
  {
    // The default radius puts the captions on the read-out.
    Fixture f(oneDial(24, "", "max"));
    EXPECT_EQ(dynamic_cast<dial&>(f.w(0)).captions().second.a, alignLeft);
  }
}

// A skin that fills the face and records the states it is given.
class RecordingSkin final : public Skin {
 public:
  std::vector<std::vector<State>> painted;
  bool animating = false;
  void Paint(const panelskin::Image& image, double, std::span<const State> states) override {
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) std::fill(image.At(x, y), image.At(x, y) + 4, uint8_t(7));
    painted.emplace_back(states.begin(), states.end());
  }
  bool Tick() override { return animating; }
};

TEST(SkinnedFace, TheSkinPaintsFromStatesAndTheEntryGoesOnTop) {
  Layout l = testing::TestLayout();
  auto skin = std::make_shared<RecordingSkin>();
  l.Skin = skin;
  Fixture f(l);
  f.panel->focus = &f.w(1);
  f.panel->entry = entry{&f.w(0), U"-6", 2, 2, U"-6"};
  panelskin::Image img = f.paint(1);
  ASSERT_EQ(skin->painted.size(), 1u);
  const std::vector<State>& s = skin->painted[0];
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[0], (State{1, 0.6, "-6.00 dB", false, false, true, false}));
  EXPECT_EQ(s[1], (State{2, 0.35, "35.00 %", true, false, false, false}));
  EXPECT_EQ(s[2].Disabled, true);
  EXPECT_EQ(s[8], (State{0, 0, "Reset", false, false, false, false}));
  // The entry box of the gain dial: width max(56, 16 + 2r) = 68 centred on x = 60, top 10 above ValueY = 130.
  EXPECT_EQ(at(img, 60, 120), colorAccent);  // top border
  EXPECT_EQ(at(img, 26, 130), colorAccent);  // left border
  EXPECT_EQ(at(img, 93, 130), colorAccent);  // right border
  EXPECT_EQ(at(img, 25, 130), (raster::Color{7, 7, 7, 7}));
  EXPECT_EQ(at(img, 60, 119), (raster::Color{7, 7, 7, 7}));
  EXPECT_EQ(at(img, 40, 125), colorBody);
}

TEST(Repaint, OutsideChangesAreFoundOnTheNextTick) {
  Fixture f;
  f.paint(1);
  f.window.invalidates = 0;
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 0);  // nothing changed
  f.params->values[2] = 0.9;           // host automation
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 1);
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 2);  // until painted
  f.paint(1);
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 2);
  f.panel->focus = &f.w(3);
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 3);
  f.panel->Detach();
  f.params->values[2] = 0.1;
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 3);
  f.panel->Attach(&f.window);  // forgets what was painted
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 4);
}

TEST(Repaint, AnAnimatingSkinAsksOnEveryTick) {
  Layout l = testing::TestLayout();
  auto skin = std::make_shared<RecordingSkin>();
  l.Skin = skin;
  Fixture f(l);
  f.paint(1);
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 0);
  skin->animating = true;
  f.panel->Tick();
  f.panel->Tick();
  EXPECT_EQ(f.window.invalidates, 2);
}

}  // namespace
}  // namespace pelmor::panelkit
