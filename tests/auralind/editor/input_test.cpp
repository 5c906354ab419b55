// The crosstalk panel under the pointer and the keyboard: the switch areas,
// the always-disabled AGC switch, focus traversal and resetting the mapped
// dials with a double click.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "auralind/controls/controls.h"
#include "auralind/editor/fake_host.h"
#include "auralind/editor/layout.h"
#include "panel/panelkit/fakes.h"

namespace auralind {
namespace {

namespace editorkit = pelmor::editorkit;
namespace panelkit = pelmor::panelkit;
using testing::edit;
using testing::fakeHost;

// Drives a panel with hand-made events and checks the edits the fake host records. Members are
// destroyed in reverse order, so the window goes before the panel's owner; TearDown therefore
// detaches the panel while both still exist.
class CrosstalkPanelInput : public ::testing::Test {
 protected:
  void SetUp() override {
    auto built = newPanel(host, host->controls);
    ASSERT_TRUE(built.Ok()) << built.Err().String();
    owner = std::move(built).Value();
    panel = &panelkit::stateOf(*owner);
    // The panel reads time from the fixture's clock, so a test decides by advancing it whether two
    // clicks make a double click.
    panel->now = [this] { return clock; };
    panel->Attach(&window);
  }
  void TearDown() override {
    // TearDown runs even when SetUp's assertion failed, and then there is no panel to detach.
    if (panel) panel->Detach();
  }

  // Presses and releases at one point, then moves the clock on 100 ms. Clicks stays 1, so a double
  // click has to come from the timing of two calls.
  void click(double x, double y) {
    editorkit::Event e;
    e.Kind = editorkit::EventButtonDown;
    e.Button = editorkit::ButtonLeft;
    e.X = x, e.Y = y, e.Clicks = 1;
    panel->Event(e);
    e.Kind = editorkit::EventButtonUp;
    panel->Event(e);
    clock += std::chrono::milliseconds(100);
  }
  void key(editorkit::Key k) {
    editorkit::Event e;
    e.Kind = editorkit::EventKeyDown;
    e.Key = k;
    panel->Event(e);
  }
  // 99 stands for no focus, as no widget has that ID.
  uint32_t focused() const { return panel->focus ? panel->focus->data().Common.ID : 99; }

  std::shared_ptr<fakeHost> host = std::make_shared<fakeHost>();
  std::unique_ptr<panelkit::Panel> owner;
  panelkit::panelState* panel = nullptr;  // the owner's
  panelkit::testing::FakeWindow window;
  panelkit::Clock::time_point clock{};
};

TEST_F(CrosstalkPanelInput, ClicksAcrossTheBypassAreaToggleBypass) {
  const struct {
    double x, y;
    bool toggles;
  } clicks[] = {
      {408, 229, true},  {531, 241, true},  {437, 229, true},  {508, 217, true},  {470, 235, true},
      {407, 229, false}, {532, 229, false}, {450, 216, false}, {450, 242, false},
  };
  for (const auto& c : clicks) {
    clock += std::chrono::seconds(1);  // no double click
    // Read anew each round because a hit flips the switch: the expected performed value, 1 -
    // before, alternates between 1 and 0.
    const double before = host->controls[kBypass]->GetNormalized();
    host->edits.clear();
    click(c.x, c.y);
    EXPECT_EQ(host->controls[kBypass]->GetNormalized() != before, c.toggles) << c.x << ", " << c.y;
    if (c.toggles) {
      EXPECT_EQ(host->edits, (std::vector<edit>{{"begin", 8, 0}, {"perform", 8, 1 - before}, {"end", 8, 0}}));
    }
  }
}

TEST_F(CrosstalkPanelInput, TheAgcSwitchAndItsLabelIgnoreThePointerAndTabNeverLandsThere) {
  for (const auto& [x, y] : {std::pair{508.0, 266.0}, {437.0, 266.0}, {420.0, 270.0}, {530.0, 260.0}}) {
    clock += std::chrono::seconds(1);
    click(x, y);
  }
  EXPECT_TRUE(host->edits.empty());
  EXPECT_EQ(host->controls[kAGC]->GetNormalized(), 0);

  // Ten presses over eight stops also show the wrap from 8 back to 0. ID 4 has no widget and ID 9
  // is disabled.
  std::vector<uint32_t> order;
  for (int i = 0; i < 10; ++i) {
    key(editorkit::KeyTab);
    order.push_back(focused());
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 5, 6, 7, 8, 0, 1}));
  EXPECT_TRUE(host->edits.empty());
}

TEST_F(CrosstalkPanelInput, ADoubleClickOnAKnobResetsItToTheFactoryValue) {
  // The frequency may miss by one of the dial's 10000 steps: 1400 * (1000^0.0001 - 1) is about
  // 0.97 Hz.
  const struct {
    uint32_t id;
    double away, plain, within;
  } dials[] = {
      {kFilterFrequency, 5000, 1400, 1400 * (std::pow(1000.0, 1e-4) - 1)},
      {kFilterGain, 2, -10, 1e-9},
      {kOutputGain, 3, -3, 1e-9},
      {kLoudspeakerDistance, 250, 100, 1e-9},
  };
  for (const auto& d : dials) {
    host->setPlain(d.id, d.away);
    const facePlace& place = rowOf(d.id).editor.place;
    // Keeps the first click from pairing with the last one on the previous dial.
    clock += std::chrono::seconds(1);
    click(place.x, place.y);
    click(place.x, place.y);
    EXPECT_NEAR(host->plain(d.id), d.plain, d.within) << d.id;
  }
}

}  // namespace
}  // namespace auralind
