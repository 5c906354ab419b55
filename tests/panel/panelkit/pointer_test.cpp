// Presses, drags, double clicks, the wheel and push buttons on the test
// layout (Gain: 150 steps at (60, 90); Width: continuous at (160, 90) with
// its read-out around y 128; Bypass at (320, 60); Reset button at 290, 200).
#include <gtest/gtest.h>

#include "panel/panelkit/events.h"
#include "panel/panelkit/fakes.h"
#include "panel/panelkit/panel.h"
#include "panel/panelkit/rows.h"
#include "panel/panelkit/widgets.h"

namespace pelmor::panelkit {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;
using testing::Motion;
using testing::Press;
using testing::Release;
using testing::Wheel;

// Time comes from a clock that the tests advance by hand, so double-click limits can be hit to the
// millisecond.
struct Fixture : testing::ClockedFixture {
  using ClockedFixture::ClockedFixture;

  // The edits since the last call, without their values.
  Log calls() {
    // Empties the host's log as take() does. A line such as "perform 2 0.85" is cut at its last
    // space to "perform 2"; begin and end lines carry no value and stay whole. This suits tests
    // where the order of calls matters and the value is checked separately or not at all.
    Log out;
    for (std::string& line : params->take()) {
      if (line.rfind("perform", 0) == 0) line = line.substr(0, line.rfind(' '));
      out.push_back(line);
    }
    return out;
  }
};

constexpr editorkit::Modifiers shift = editorkit::ModShift;

TEST(Drag, VerticalTravelMovesTheDialShiftMakesItFinerSidewaysDoesNothing) {
  struct Case {
    const char* name;
    double dx, dy;
    editorkit::Modifiers mods;
    bool moves;
    double want;
  };
  const Case cases[] = {
      {"100 up", 0, -100, 0, true, 0.85},          // half the travel
      {"100 up with Shift", 0, -100, shift, true, 0.40},  // a twentieth
      {"100 down", 0, 100, 0, true, 0},            // clamped at the bottom
      {"sideways", 80, 0, 0, false, 0.35},
  };
  // Width starts at 0.35 and its whole range takes 200 units of travel. 100 up adds 0.5 and gives
  // 0.85; with Shift it adds 0.05 and gives 0.40; 100 down would reach -0.15 and stops at 0.
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_TRUE(f.send(Press(160, 90))) << c.name;
    EXPECT_TRUE(f.send(Motion(160 + c.dx, 90 + c.dy, c.mods))) << c.name;
    EXPECT_TRUE(f.send(Release(160 + c.dx, 90 + c.dy))) << c.name;
    // The press opens the gesture before any movement, so a sideways drag still leaves an empty
    // begin and end pair.
    const Log want = c.moves ? Log{"begin 2", "perform 2", "end 2"} : Log{"begin 2", "end 2"};
    EXPECT_EQ(f.calls(), want) << c.name;
    EXPECT_NEAR(f.params->values[2], c.want, 1e-12) << c.name;
    EXPECT_EQ(f.window.log, (Log{"focus", "capture", "release capture"})) << c.name;
    EXPECT_FALSE(f.send(Motion(160, 0))) << "nothing is held after the release: " << c.name;
  }
}

TEST(Drag, ASlowDragReachesEveryStepOnce) {
  Fixture f;  // Gain: 150 steps, at 0.6 = 90/150
  f.send(Press(60, 90));
  // Each unit is worth 0.75 of a step. Rounding every motion from the shown value would turn each
  // 0.75 into a full step and send 20 values; the travel has to be added up unrounded to arrive at
  // 15.
  for (int y = 89; y >= 70; --y) f.send(Motion(60, y));  // 20 units: 0.1 of the travel, 15 steps
  f.send(Release(60, 70));
  const std::vector<double> sent = f.sent(1);
  ASSERT_EQ(sent.size(), 15u);
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_NEAR(sent[i], double(91 + i) / 150, 1e-12);
}

TEST(Drag, ARefusedGestureOrCaptureHoldsNothing) {
  {
    Fixture f;
    f.params->refuseBegin = true;
    // The press counts as used even though no gesture came of it.
    EXPECT_TRUE(f.send(Press(160, 90)));  // consumed
    EXPECT_EQ(f.panel->held(), nullptr);
    EXPECT_FALSE(f.send(Motion(160, 0)));
    EXPECT_EQ(f.calls(), Log{"begin 2"});
  }
  {
    Fixture f;
    f.window.refuseCapture = true;
    EXPECT_TRUE(f.send(Press(160, 90)));
    EXPECT_EQ(f.panel->held(), nullptr);
    EXPECT_EQ(f.calls(), (Log{"begin 2", "end 2"}));
  }
  {
    Fixture f;  // the host closes the editor from inside BeginEdit
    f.params->onBegin = [&] { f.detach(); };
    EXPECT_TRUE(f.send(Press(160, 90)));
    EXPECT_EQ(f.panel->held(), nullptr);
    // The focus is requested before BeginEdit. The capture would come after it, but by then the
    // panel is detached and must not ask.
    EXPECT_EQ(f.window.log, Log{"focus"});
  }
}

TEST(Drag, FocusAndCaptureLossEndTheGesture) {
  for (editorkit::EventKind kind : {editorkit::EventFocusOut, editorkit::EventCaptureLost}) {
    Fixture f;
    f.send(Press(160, 90));
    f.send(Motion(160, 80));
    // The event ends the gesture and is still reported as unused. The release that follows finds
    // nothing held, so the gesture is not ended twice.
    EXPECT_FALSE(f.send(testing::Simple(kind)));
    EXPECT_EQ(f.calls(), (Log{"begin 2", "perform 2", "end 2"}));
    EXPECT_EQ(f.panel->held(), nullptr);
    EXPECT_FALSE(f.send(Release(160, 80)));
  }
}

TEST(DoubleClick, TwoQuickClicksOnAKnobResetItToItsDefault) {
  Fixture f;  // Width at 0.35, default 50 % = 0.5
  f.click(160, 90);
  EXPECT_EQ(f.calls(), (Log{"begin 2", "end 2"})) << "the first click is a gesture without a value";
  f.clock.Advance(400ms);  // the window is inclusive
  // 3 units across and 4 down: the vertical distance lies exactly on the limit.
  f.click(163, 94);        // within 4 units on each axis
  EXPECT_EQ(f.params->take(), (Log{"begin 2", "perform 2 0.5", "end 2"}));
  EXPECT_EQ(f.panel->held(), nullptr);

  // A third quick click is a new single click.
  f.clock.Advance(100ms);
  f.click(160, 90);
  EXPECT_EQ(f.calls(), (Log{"begin 2", "end 2"}));

  // Already at the default: nothing reaches the host.
  f.clock.Advance(100ms);
  // Forms a double click with the click before it. The reset to 0.5 matches the shown value, so
  // not even an empty gesture is sent.
  f.click(160, 90);
  EXPECT_EQ(f.calls(), Log{});
}

TEST(DoubleClick, ClicksTooLateTooFarOnAnotherPartOrWithADragBetweenDoNotReset) {
  struct Case {
    const char* name;
    std::chrono::milliseconds delay;
    double x2, y2;
    bool dragBetween;
  };
  const Case cases[] = {
      {"401 ms apart", 401ms, 160, 90, false},
      {"5 units apart", 100ms, 165, 90, false},
      {"a drag between", 100ms, 160, 90, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.send(Press(160, 90));
    if (c.dragBetween) {
      // Moves away and back to the starting point, so time and place alone would still make a
      // double click; only the movement in between rules it out.
      f.send(Motion(160, 80));
      f.send(Motion(160, 90));
    }
    f.send(Release(160, 90));
    // Drops the first click's calls, so the expectation covers the second click alone.
    f.params->take();
    f.clock.Advance(c.delay);
    f.click(c.x2, c.y2);
    EXPECT_EQ(f.calls(), (Log{"begin 2", "end 2"})) << c.name << ": a plain click again";
  }
}

TEST(DoubleClick, APlatformDoubleClickCountsWhateverTheClock) {
  Fixture f;
  f.click(160, 90);
  f.params->take();
  // Far beyond the 400 ms window, so only the click count in the event can make this a double
  // click.
  f.clock.Advance(2s);
  editorkit::Event second = Press(160, 90);
  second.Clicks = 2;
  f.send(second);
  EXPECT_EQ(f.params->take(), (Log{"begin 2", "perform 2 0.5", "end 2"}));
}

TEST(DoubleClick, ASwitchFlipsTwice) {
  Fixture f;  // Bypass on
  f.click(330, 68);
  f.clock.Advance(100ms);
  f.click(330, 68);
  // The second click does not reset the switch but flips it back, and each flip is a complete
  // gesture of its own.
  EXPECT_EQ(f.params->take(), (Log{"begin 5", "perform 5 0", "end 5", "begin 5", "perform 5 1", "end 5"}));
}

TEST(DoubleClick, OnANumberFieldDropsTheEntryAndResets) {
  Fixture f;  // Voices: 1..8 in 7 steps at 3/7, default 1 (= 0); its field runs from x 114 to 176
  f.click(150, 212);
  ASSERT_TRUE(f.panel->entry);
  // Applying the entry would send (5 - 1) / 7 = 4/7 for Voices. The log below holds only the reset
  // to 0, so the typed text was thrown away.
  f.send(testing::Typed(U'5'));
  f.clock.Advance(200ms);
  f.click(150, 212);
  EXPECT_FALSE(f.panel->entry);
  EXPECT_EQ(f.params->take(), (Log{"begin 8", "perform 8 0", "end 8"}));
}

TEST(Press, FocusesTheWidgetAndTheBackgroundTakesItAway) {
  Layout l = testing::TestLayout();
  std::vector<std::pair<double, double>> background;
  l.BackgroundPress = [&](double x, double y) {
    background.emplace_back(x, y);
    // The callback's answer becomes the result of the press, as the test of the Link switch below
    // shows.
    return true;
  };
  Fixture f(l);
  f.click(160, 90);
  EXPECT_EQ(f.panel->focus, &f.w(1));
  EXPECT_FALSE(f.panel->tabbed);
  EXPECT_TRUE(f.send(Press(330, 98)));  // the disabled Link switch is transparent
  EXPECT_EQ(f.panel->focus, nullptr);
  EXPECT_EQ(background, (std::vector<std::pair<double, double>>{{330, 98}}));
  // Both calls stem from the click on Width; the background press sends the host nothing.
  EXPECT_EQ(f.calls(), (Log{"begin 2", "end 2"}));

  Fixture plain;
  EXPECT_FALSE(plain.send(Press(5, 5)));  // no callback: not used
  editorkit::Event right = Press(160, 90);
  right.Button = editorkit::ButtonRight;
  EXPECT_FALSE(plain.send(right));  // only the left button presses
}

TEST(Press, APushButtonFiresOnlyWhenReleasedInside) {
  Layout l = testing::TestLayout();
  int pushes = 0;
  // Swaps the layout's last control, its Reset button, for one with a callback. Adding it at the
  // end keeps it at index 8.
  l.Controls.pop_back();
  Button reset;
  reset.Common.Label = "Reset";
  reset.X = 290, reset.Y = 200, reset.W = 110;
  reset.Pushed = [&] { ++pushes; };
  l.Add(reset);
  Fixture f(l);
  button& b = dynamic_cast<button&>(f.w(8));
  f.send(Press(300, 210));
  EXPECT_TRUE(b.down);
  const int before = f.window.invalidates;
  // The button stays held while the pointer is outside, so the motion is still used; the button
  // merely shows itself as up and asks for a repaint.
  EXPECT_TRUE(f.send(Motion(300, 250)));
  EXPECT_FALSE(b.down);
  EXPECT_GT(f.window.invalidates, before);
  EXPECT_TRUE(f.send(Release(300, 250)));
  EXPECT_EQ(pushes, 0);
  // A second press that moves a little but stays inside: movement alone does not cancel the push.
  f.send(Press(300, 210));
  f.send(Motion(310, 212));
  f.send(Release(310, 212));
  EXPECT_EQ(pushes, 1);
  EXPECT_EQ(f.params->take(), Log{}) << "a button binds no parameter";
}

TEST(Press, AnInputHookSeesEventsFirst) {
  struct Hook final : Input {
    bool use = true;
    std::vector<editorkit::EventKind> seen;
    void Cancel() override {}
    bool Event(Window&, const editorkit::Event& e) override {
      seen.push_back(e.Kind);
      return use;
    }
  };
  auto hook = std::make_shared<Hook>();
  Layout l = testing::TestLayout();
  l.Input = hook;
  Fixture f(l);
  // An event the hook declines goes on to the widgets as if there were no hook.
  hook->use = false;
  f.send(Press(160, 90));  // the widget gets it; the hook is not asked while a widget is held
  f.send(Motion(160, 80));
  f.send(testing::Simple(editorkit::EventKeyUp));
  f.send(Release(160, 80));
  // The motion and the release went straight to the held widget, while the key event reached the
  // hook even during the hold.
  EXPECT_EQ(hook->seen, (std::vector<editorkit::EventKind>{editorkit::EventButtonDown, editorkit::EventKeyUp}));
  EXPECT_EQ(f.panel->focus, &f.w(1));
  hook->use = true;
  EXPECT_TRUE(f.send(Press(60, 90)));  // used by the hook: the focus goes
  EXPECT_EQ(f.panel->focus, nullptr);
  // These calls come from the first press and drag on Width. The press on Gain has left no "begin
  // 1", as the hook kept it.
  EXPECT_EQ(f.calls(), (Log{"begin 2", "perform 2", "end 2"}));
}

TEST(Wheel, ANotchIsOneStepOrOnePercentAndShiftMakesItFiner) {
  struct Case {
    const char* name;
    double x, y, dy, dx;
    editorkit::Modifiers mods;
    uint32_t id;
    double want;
  };
  const Case cases[] = {
      {"Gain, one notch up", 60, 90, 1, 0, 0, 1, 91.0 / 150},
      {"Gain, one notch down with Shift", 60, 90, -1, 0, shift, 1, 89.0 / 150},
      {"Width, one notch", 160, 90, 1, 0, 0, 2, 0.36},
      {"Width, one notch with Shift", 160, 90, 1, 0, shift, 2, 0.351},
      {"Width, a horizontal notch with Shift", 160, 90, 0, -1, shift, 2, 0.351},
      {"Width, three notches down over its read-out", 160, 128, -3, 0, 0, 2, 0.32},
  };
  // Gain starts at 90/150 and moves by one whole step, with or without Shift, since a stepped
  // control has nothing finer. Width moves by 0.01 a notch and by 0.001 with Shift. With Shift
  // horizontal travel counts too, with its sign reversed: -1 raises the value.
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_TRUE(f.send(Wheel(c.x, c.y, c.dy, c.dx, c.mods))) << c.name;
    const std::vector<double> sent = f.sent(c.id);
    // Several notches in one event go out as one value: 0.35 - 3 * 0.01 = 0.32.
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_NEAR(sent[0], c.want, 1e-12) << c.name;
  }
}

TEST(Wheel, FractionsOfANotchAddUpOnASteppedControl) {
  Fixture f;
  // Three quarters of a notch are used but stay short of a step, so nothing is sent yet. The
  // remainder must be kept between events; the fourth quarter completes the step from 90 to 91.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.send(Wheel(60, 90, 0.25)));
  EXPECT_EQ(f.params->take(), Log{});
  EXPECT_TRUE(f.send(Wheel(60, 90, 0.25)));
  EXPECT_EQ(f.sent(1), std::vector<double>{91.0 / 150});
}

TEST(Wheel, IsIgnoredWhereItCannotTurnAnything) {
  Fixture f;
  EXPECT_FALSE(f.send(Wheel(5, 5, 1))) << "nothing under the pointer";
  EXPECT_FALSE(f.send(Wheel(260, 90, 1))) << "the read-only Drive dial";
  EXPECT_FALSE(f.send(Wheel(330, 68, 1))) << "a switch does not turn";
  EXPECT_TRUE(f.send(Wheel(160, 90, 0, 1))) << "horizontal without Shift: used, nothing moves";
  f.click(160, 128);  // an entry is open
  f.params->take();
  // While an entry is open the wheel is swallowed without turning the dial.
  EXPECT_TRUE(f.send(Wheel(160, 90, 1)));
  f.send(Press(60, 90));  // applies the (unchanged) entry and holds Gain
  EXPECT_TRUE(f.send(Wheel(160, 90, 1)));
  // No "perform 2" shows that neither turn of the wheel reached Width, nor did the unchanged entry
  // send a value. The "end 1" is absent because Gain is still held.
  EXPECT_EQ(f.calls(), (Log{"begin 1"}));
}

}  // namespace
}  // namespace pelmor::panelkit
