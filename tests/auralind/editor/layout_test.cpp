/*
 * Builds the panel against a fake host and checks widget order, geometry, hit areas, dial texts,
 * typed input, defaults and failed construction. Values are followed both ways: a changed host
 * parameter must show on its dial, and a value set on a dial must arrive as host edits. The
 * fixture makes a new host and panel for each of its tests, while the last two tests build their
 * own to pass an incomplete table or compare two panels. No window is attached, so the tests call
 * the panel directly instead of sending events.
 */
#include "auralind/editor/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "auralind/editor/fake_host.h"
#include "auralind/editor/graphite.h"
#include "panel/panelkit/state.h"
#include "panel/panelkit/widgets.h"

namespace auralind {
namespace {

namespace panelkit = pelmor::panelkit;
using testing::edit;
using testing::fakeHost;

struct CrosstalkPanel : ::testing::Test {
  std::shared_ptr<fakeHost> host = std::make_shared<fakeHost>();
  std::unique_ptr<panelkit::Panel> owner;
  panelkit::panelState* panel = nullptr;  // the owner's

  void SetUp() override {
    auto built = newPanel(host, host->controls);
    ASSERT_TRUE(built.Ok()) << built.Err().String();
    owner = std::move(built).Value();
    panel = &panelkit::stateOf(*owner);
  }

  // Finds a widget by parameter ID, not by index; the two differ after ID 3 because ID 4 has no
  // widget. An unknown ID records a failure and yields the first widget, so the reference stays
  // valid and the test runs on.
  panelkit::widget& widget(uint32_t id) {
    for (auto& w : panel->widgets())
      if (w->data().Common.ID == id) return *w;
    ADD_FAILURE() << "no widget " << id;
    return *panel->widgets().front();
  }
  std::string shown(uint32_t id) { return widget(id).data().shown(panel->value(widget(id))); }
  // Types `text` into the dial and applies it as the panel does.
  bool type(uint32_t id, const std::string& text) {
    panelkit::widget& w = widget(id);
    // The current value goes to the parser because it decides the unit of a bare number. Text that
    // is refused leaves the parameter untouched.
    const auto [v, ok] = w.data().parse(text, panel->value(w));
    if (ok) panel->set(w, v);
    return ok;
  }
  // Goes through the panel's own lookup, which passes over disabled widgets, and gives 99 when
  // nothing is hit.
  uint32_t hitID(double x, double y) {
    const auto [w, part] = panel->at(x, y);
    return w ? w->data().Common.ID : 99;
  }
};

TEST_F(CrosstalkPanel, SevenDialsAndTwoSwitchesSitWhereTheSkinPaintsThem) {
  // The step counts follow from the ranges: 1 to 500 cm in tenths gives 4990, 1 to 16 stages gives
  // 15, and -15 to 0 dB in tenths gives 150.
  const struct {
    uint32_t id;
    double x, y, r, valueY;
    int64_t steps;
  } dials[] = {
      {0, 259, 100, 26, 141, 4990}, {1, 340, 100, 26, 141, 4990}, {2, 421, 100, 26, 141, 15},
      {3, 502, 100, 26, 141, 150},  {5, 259, 221, 26, 259, 10000}, {6, 340, 221, 26, 259, 150},
      {7, 632, 156, 62, 245, 150},
  };
  ASSERT_EQ(panel->widgets().size(), 9u);
  EXPECT_EQ(panel->layout().Title, "Crosstalk Cancellation");
  EXPECT_EQ(panel->layout().Width, 720);
  EXPECT_EQ(panel->layout().Height, 300);
  EXPECT_NE(dynamic_cast<graphite*>(panel->layout().Skin.get()), nullptr);
  for (size_t i = 0; i < std::size(dials); ++i) {
    const auto& want = dials[i];
    const auto* d = dynamic_cast<const panelkit::dial*>(panel->widgets()[i].get());
    ASSERT_NE(d, nullptr) << i;
    EXPECT_EQ(d->data().Common.ID, want.id);
    EXPECT_EQ(d->data().steps, want.steps) << want.id;
    EXPECT_EQ(d->data().Common.Label, "") << want.id;
    EXPECT_EQ(d->x, want.x);
    EXPECT_EQ(d->y, want.y);
    EXPECT_EQ(d->r, want.r);
    EXPECT_EQ(d->valueY, want.valueY);
    EXPECT_EQ(hitID(want.x, want.y), want.id);
    // Dials 0 to 3 hold the host's parameter object itself. Dials 5 to 7 hold another one with the
    // dial's own scale, so their normalised values differ from the host's.
    const bool mirrored = want.id >= 5;
    EXPECT_EQ(d->data().param == host->controls[want.id], !mirrored) << want.id;
  }
  // The switches follow the seven dials, so index 7 is ID 8 (Bypass) and index 8 is ID 9 (AGC),
  // the disabled one.
  for (size_t i = 7; i < 9; ++i) {
    const auto* t = dynamic_cast<const panelkit::toggle*>(panel->widgets()[i].get());
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->data().Common.ID, i + 1);
    EXPECT_EQ(t->data().steps, 1);
    EXPECT_EQ(t->x, 508);
    EXPECT_EQ(t->y, i == 7 ? 229 : 266);
    EXPECT_EQ(t->data().enabled(), i == 7);
  }
}

TEST_F(CrosstalkPanel, TheBypassAreaTakesInItsLabelAndTheAgcSwitchIgnoresThePointer) {
  // The edges belong to the area, x from 408 to 531 and y from 217 to 241; a tenth of a unit
  // outside already misses.
  const struct {
    double x, y;
    uint32_t id;  // 99: nothing
  } points[] = {
      {408, 229, 8},   {531, 241, 8},   {531, 217, 8},   {437, 229, 8},    {508, 229, 8},
      {407.9, 229, 99}, {531.1, 229, 99}, {450, 216.9, 99}, {450, 241.1, 99},
      {508, 266, 99},  {437, 266, 99},  {420, 260, 99},
  };
  for (const auto& p : points) EXPECT_EQ(hitID(p.x, p.y), p.id) << p.x << ", " << p.y;
  // The AGC switch has its own area; only its being disabled lets the pointer through.
  EXPECT_NE(widget(9).hit(508, 266), 0);
}

TEST_F(CrosstalkPanel, ReadOutsShowTheHostValuesOnTheDialScales) {
  EXPECT_EQ(shown(0), "1 m");
  EXPECT_EQ(shown(1), "1 m");
  EXPECT_EQ(shown(2), "8");
  EXPECT_EQ(shown(3), "-6 dB");
  EXPECT_EQ(shown(5), "1.4 kHz");
  EXPECT_EQ(shown(6), "-10 dB");
  EXPECT_EQ(shown(7), "-3 dB");

  // Beyond the travel the knob stops at its end; the text tells the truth.
  host->setPlain(kOutputGain, 3);
  // The dial runs from -15 to 0 dB, so 3 dB lies at (3 + 15) / 15 = 1.2.
  EXPECT_DOUBLE_EQ(panel->value(widget(7)), 1.2);
  EXPECT_EQ(shown(7), "3 dB");
  host->setPlain(kFilterGain, -20);
  EXPECT_EQ(shown(6), "-20 dB");
  // The host's zero is the bottom of the frequency range, 20 Hz.
  host->controls[kFilterFrequency]->SetNormalized(0);
  host->controls[kRecursionSteps]->SetNormalized(0.5);
  EXPECT_EQ(shown(5), "20 Hz");
}

TEST_F(CrosstalkPanel, TypedTextIsReadInTheUnitTheDialShows) {
  // A bare 1.5 means metres at 100 cm but centimetres at 80 cm. Results are held to the dial's
  // range: 2 Hz becomes 20 Hz, and 3 dB becomes 0 dB although the host itself can hold 3 dB.
  const struct {
    uint32_t id;
    double before;  // host plain value
    const char* text;
    double after;    // host plain value
    double within;   // tolerance
  } cases[] = {
      {0, 100, "1.5", 150, 1e-9},   {0, 80, "1.5", 1.5, 1e-9},     {0, 100, "1.5m", 150, 1e-9},
      {0, 80, "1.5m", 150, 1e-9},   {1, 250, "3", 300, 1e-9},      {1, 65, "1,5 m", 150, 1e-9},
      {5, 1400, "2", 2000, 2000 * (std::pow(1000.0, 1e-4) - 1)}, {5, 500, "2", 20, 1e-9},
      {5, 500, "2k", 2000, 2000 * (std::pow(1000.0, 1e-4) - 1)}, {6, -10, "-12", -12, 1e-9},
      {7, -3, "3 dB", 0, 1e-9},     {3, -6, "-1.5", -1.5, 1e-6},   {2, 8, "12", 12, 1e-9},
  };
  for (const auto& c : cases) {
    host->setPlain(c.id, c.before);
    ASSERT_TRUE(type(c.id, c.text)) << c.id << " " << c.text;
    EXPECT_NEAR(host->plain(c.id), c.after, c.within) << c.id << " " << c.text << " at " << c.before;
  }
  host->setPlain(0, 100);
  for (const char* text : {"abc", "1.5 km", "nan"}) EXPECT_FALSE(type(0, text)) << text;
  EXPECT_FALSE(type(5, "0 Hz"));
  EXPECT_FALSE(type(6, "3 Hz"));
  // The refused distances above must not have moved the value set before them.
  EXPECT_DOUBLE_EQ(host->plain(0), 100);
}

TEST_F(CrosstalkPanel, DefaultsOfTheMappedDialsAreTheFactoryValues) {
  // Start away from the defaults (the second factory program and more).
  const double away[] = {77, 65, 12, -1, 0, 1000, -5, -6};
  // Entry 4 only keeps the array index equal to the parameter ID; no dial has that ID.
  for (uint32_t id : {0u, 1u, 2u, 3u, 5u, 6u, 7u}) host->setPlain(id, away[id]);
  const struct {
    uint32_t id;
    double plain, within;
  } defaults[] = {
      {0, 100, 1e-9}, {1, 100, 1e-9}, {2, 8, 1e-9}, {3, -6, 1e-6},
      {5, 1400, 1400 * (std::pow(1000.0, 1e-4) - 1)}, {6, -10, 1e-9}, {7, -3, 1e-9},
  };
  for (const auto& d : defaults) {
    host->edits.clear();
    panelkit::widget& w = widget(d.id);
    // The default is taken from the widget's own parameter, so for dials 5 to 7 it is on the
    // dial's scale and must still reach the host as the plain factory value.
    panel->set(w, w.data().param->DefaultValue);
    EXPECT_NEAR(host->plain(d.id), d.plain, d.within) << d.id;
    ASSERT_EQ(host->edits.size(), 3u) << d.id;
    EXPECT_EQ(host->edits[0], (edit{"begin", d.id, 0}));
    // Only the kind is compared, as the resulting value was checked above within its tolerance.
    EXPECT_EQ(host->edits[1].kind, "perform");
    EXPECT_EQ(host->edits[2], (edit{"end", d.id, 0}));
  }
}

TEST(CrosstalkPanelBuild, AMissingParameterIsReportedAndNoPanelBuilt) {
  // One dial on a host parameter, one with its own scale and one switch: each must be missed by
  // its ID.
  for (uint32_t missing : {3u, 6u, 8u}) {
    auto host = std::make_shared<fakeHost>();
    parameterTable controls = host->controls;
    controls[missing] = nullptr;
    auto built = newPanel(host, controls);
    ASSERT_FALSE(built.Ok()) << missing;
    EXPECT_EQ(built.Err().String(), "panelkit: \"Crosstalk Cancellation\" has no parameter " + std::to_string(missing));
  }
}

TEST(CrosstalkPanelBuild, EveryPanelHasItsOwnSkin) {
  auto host = std::make_shared<fakeHost>();
  auto a = newPanel(host, host->controls), b = newPanel(host, host->controls);
  ASSERT_TRUE(a.Ok() && b.Ok());
  // Both panels are still alive here, so differing pointers prove two separate skins.
  EXPECT_NE((*a)->layout().Skin, (*b)->layout().Skin);
}

}  // namespace
}  // namespace auralind
