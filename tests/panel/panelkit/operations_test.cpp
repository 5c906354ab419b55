/*
 * Checks how a panel's operations turn edits into calls to the host and the window. A single edit
 * opens, performs and closes a gesture in one go, while a held edit spans a hold, its changes and
 * a release, and keeps the pointer captured in between. The fakes record both sides in separate
 * logs; take() empties the host's log, so an expectation covers only the calls since the last
 * take. Attaching and detaching matter throughout, because a hold needs a window and must notice
 * when the host swaps it midway.
 */
#include <gtest/gtest.h>

#include "panel/panelkit/panel.h"
#include "panel/panelkit/rows.h"
#include "panel/panelkit/widgets.h"
#include "panel/panelkit/fakes.h"

namespace pelmor::panelkit {
namespace {

using testing::FakeWindow;
using Log = std::vector<std::string>;

using Fixture = testing::PanelFixture;

TEST(Set, SendsOneCompleteGesturePerEditAndNothingForTheShownValue) {
  Fixture f;
  widget& gain = f.w(0);  // 150 steps
  f.panel->set(gain, 0.4);
  EXPECT_EQ(f.params->take(), (Log{"begin 1", "perform 1 0.4", "end 1"}));
  EXPECT_EQ(f.window.invalidates, 1);
  f.panel->set(gain, 0.4);  // already shown
  // 0.4001 * 150 = 60.015, which rounds to step 60 and so to 0.4 again.
  f.panel->set(gain, 0.4001);  // snaps to the shown value
  EXPECT_EQ(f.params->take(), Log{});
  EXPECT_EQ(f.window.invalidates, 1);
  f.panel->set(gain, 7);  // clamped
  EXPECT_EQ(f.params->take(), (Log{"begin 1", "perform 1 1", "end 1"}));
  widget& bypass = f.w(3);
  f.panel->set(bypass, 0.2);  // a switch snaps to off
  EXPECT_EQ(f.params->take(), (Log{"begin 5", "perform 5 0", "end 5"}));
}

TEST(Set, ARefusedBeginEditAbortsTheEdit) {
  Fixture f;
  f.params->refuseBegin = true;
  f.panel->set(f.w(0), 0.2);
  // The refused begin is logged, but no end may follow it: the host never opened a gesture that
  // could be closed.
  EXPECT_EQ(f.params->take(), Log{"begin 1"});
  EXPECT_EQ(f.window.invalidates, 0);
  EXPECT_FALSE(f.panel->drag().Active());
}

TEST(Set, EndsAGestureStillOpenFirst) {
  Fixture f;
  // Leaves a gesture open on widget 1, parameter 2. The edit below must close it before it begins
  // its own, so that gestures of two parameters never overlap.
  ASSERT_TRUE(f.panel->hold(f.w(1)));
  f.params->take();
  f.panel->set(f.w(0), 0.2);
  EXPECT_EQ(f.params->take(), (Log{"end 2", "begin 1", "perform 1 0.2", "end 1"}));
}

TEST(Set, LocalAndEditControlsKeepTheValueAwayFromTheHost) {
  Layout l;
  Dial local;
  local.Common.ID = 50;
  local.Common.Local = param::New(50, "Local").MustBuild();
  l.Add(local);
  // Declared before the fixture, so it outlives the panel whose callback refers to it.
  std::vector<double> edits;
  Dial edited;
  edited.Common.ID = 2;
  edited.Common.Edit = [&](double v) { edits.push_back(v); };
  l.Add(edited);
  Fixture f(l);
  f.panel->set(f.w(0), 0.7);
  EXPECT_DOUBLE_EQ(local.Common.Local->GetNormalized(), 0.7);
  EXPECT_DOUBLE_EQ(f.panel->value(f.w(0)), 0.7);
  f.panel->set(f.w(1), 0.9);
  EXPECT_EQ(edits, std::vector<double>{0.9});
  EXPECT_EQ(f.params->take(), Log{});
  // One repaint for each of the two edits, although neither reached the host.
  EXPECT_EQ(f.window.invalidates, 2);
  // Held: no host gesture, the pointer is still captured, changes stay local.
  ASSERT_TRUE(f.panel->hold(f.w(0)));
  f.panel->change(0.25);
  f.panel->release();
  EXPECT_DOUBLE_EQ(local.Common.Local->GetNormalized(), 0.25);
  EXPECT_EQ(f.params->take(), Log{});
  EXPECT_EQ(f.window.log, (Log{"capture", "release capture"}));
}

TEST(Value, ReadsTheHostLocalOrMappedValue) {
  Layout l = testing::TestLayout();
  Dial mapped;
  mapped.Common.ID = 2;
  mapped.Common.Value = [](double v) { return 1 - v; };
  l.Add(mapped);
  Fixture f(l);
  EXPECT_DOUBLE_EQ(f.panel->value(f.w(0)), 0.6);
  // Widget 9 is the dial appended after the nine of the test layout: 1 - 0.35 = 0.65.
  EXPECT_DOUBLE_EQ(f.panel->value(f.w(9)), 0.65);
  EXPECT_DOUBLE_EQ(f.panel->value(f.w(8)), 0);  // the button has no parameter
  // The answer changes from 0.6 to 0.25 without any edit through the panel, so the value is read
  // from the host anew and not remembered.
  f.params->values.erase(1);
  EXPECT_DOUBLE_EQ(f.panel->value(f.w(0)), 0.25);  // the host's answer even when it reports the ID unknown
}

TEST(Hold, OpensTheGestureCapturesChangesAndReleases) {
  Fixture f;
  widget& gain = f.w(0);
  ASSERT_TRUE(f.panel->hold(gain));
  EXPECT_EQ(f.panel->held(), &gain);
  EXPECT_TRUE(f.panel->drag().Active());
  f.panel->change(0.3);
  f.panel->change(1.4);  // clamped by the gesture
  // One repaint per change; taking hold has not asked for one.
  EXPECT_EQ(f.window.invalidates, 2);
  f.panel->release();
  EXPECT_EQ(f.panel->held(), nullptr);
  EXPECT_EQ(f.params->take(), (Log{"begin 1", "perform 1 0.3", "perform 1 1", "end 1"}));
  EXPECT_EQ(f.window.log, (Log{"capture", "release capture"}));
  f.panel->release();  // nothing open
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(Hold, FailsWhenTheHostTheWindowOrTheAttachmentSaysNo) {
  {
    Fixture f;
    f.params->refuseBegin = true;
    EXPECT_FALSE(f.panel->hold(f.w(0)));
    EXPECT_EQ(f.panel->held(), nullptr);
    // The gesture is opened before the capture is requested, so a refused begin leaves the window
    // untouched.
    EXPECT_EQ(f.window.log, Log{});
  }
  {
    Fixture f;
    f.window.refuseCapture = true;
    EXPECT_FALSE(f.panel->hold(f.w(0)));
    EXPECT_EQ(f.panel->held(), nullptr);
    EXPECT_EQ(f.params->take(), (Log{"begin 1", "end 1"}));  // the gesture is closed again
  }
  {
    Fixture f;
    // The callback runs inside BeginEdit, so the panel has lost its window by the time hold gets
    // control back. It has to look at its attachment again before it asks for the capture.
    f.params->onBegin = [&] { f.detach(); };  // detached underneath
    EXPECT_FALSE(f.panel->hold(f.w(0)));
    EXPECT_EQ(f.window.log, Log{});
  }
  {
    Fixture f;
    FakeWindow other;
    // Here the panel is attached again when BeginEdit returns, so asking merely whether it is
    // attached would not be enough: hold must see that this is a different attachment and leave
    // the new window alone.
    f.params->onBegin = [&] {
      f.detach();
      f.attach(other);
    };
    EXPECT_FALSE(f.panel->hold(f.w(0)));  // re-attached underneath
    EXPECT_EQ(other.log, Log{});
  }
  {
    Fixture f;
    f.params->values.erase(1);  // unknown to the host: no gesture
    EXPECT_FALSE(f.panel->hold(f.w(0)));
    EXPECT_EQ(f.params->take(), Log{});
  }
}

TEST(At, FindsTheFirstEnabledWidgetHit) {
  Fixture f;
  // A miss is a null widget together with partNone.
  const std::pair<widget*, int> nothing{nullptr, partNone};
  EXPECT_EQ(f.panel->at(60, 90), std::make_pair(&f.w(0), int(partBody)));
  EXPECT_EQ(f.panel->at(60, 130), std::make_pair(&f.w(0), int(partField)));  // the read-out
  EXPECT_EQ(f.panel->at(260, 90), nothing);  // read-only Drive is transparent
  EXPECT_EQ(f.panel->at(325, 98), nothing);  // disabled Link switch
  EXPECT_EQ(f.panel->at(330, 68), std::make_pair(&f.w(3), int(partBody)));
  EXPECT_EQ(f.panel->at(380, 68), std::make_pair(&f.w(3), int(partBody)));  // its label
  EXPECT_EQ(f.panel->at(95, 170), std::make_pair(&f.w(5), int(partBody)));
  EXPECT_EQ(f.panel->at(300, 170), std::make_pair(&f.w(6), int(partField)));
  EXPECT_EQ(f.panel->at(390, 170), std::make_pair(&f.w(6), int(partBody)));
  // The three hits on this row differ only in x: one widget answers with its minus button, its
  // field or its plus button.
  EXPECT_EQ(f.panel->at(95, 210), std::make_pair(&f.w(7), int(partMinus)));
  EXPECT_EQ(f.panel->at(150, 210), std::make_pair(&f.w(7), int(partField)));
  EXPECT_EQ(f.panel->at(195, 210), std::make_pair(&f.w(7), int(partPlus)));
  EXPECT_EQ(f.panel->at(300, 210), std::make_pair(&f.w(8), int(partBody)));
  EXPECT_EQ(f.panel->at(5, 5), nothing);
}

TEST(Detach, DropsTheEntryEndsTheGestureAndForgetsFocus) {
  Fixture f;
  ASSERT_TRUE(f.panel->hold(f.w(0)));
  f.panel->focus = &f.w(1);
  f.panel->tabbed = true;
  f.panel->entry = entry{&f.w(1), U"12", 2, 0, U"12"};
  f.panel->list = list{dynamic_cast<choice*>(&f.w(5)), 110, 80, 0, -1};
  // Drops what the hold logged, so that the expectations below see only the calls made by Detach.
  f.params->take();
  f.window.log.clear();
  f.panel->Detach();
  EXPECT_EQ(f.params->take(), Log{"end 1"});
  EXPECT_EQ(f.window.log, (Log{"release capture", "close list"}));
  EXPECT_FALSE(f.panel->entry);
  EXPECT_FALSE(f.panel->list);
  EXPECT_EQ(f.panel->focus, nullptr);
  EXPECT_FALSE(f.panel->tabbed);
  EXPECT_FALSE(f.panel->Attached());
  EXPECT_FALSE(f.panel->attachment().Live()) << "no token while detached";
  // Detached: edits still reach the host, nothing is invalidated.
  const int invalidates = f.window.invalidates;
  // A single edit needs no window and still works; the hold below fails because there is none to
  // capture the pointer.
  f.panel->set(f.w(0), 0.1);
  EXPECT_EQ(f.window.invalidates, invalidates);
  EXPECT_FALSE(f.panel->hold(f.w(0)));
}

TEST(Attach, TakesTheWindowsAttachmentTokenAndCallsOnAttach) {
  Layout l;
  int attached = 0;
  l.OnAttach = [&] { ++attached; };
  Fixture f(l);
  EXPECT_EQ(attached, 1);
  // Kept across the detach to show that a token belongs to one attachment: attaching the same
  // window again does not revive it.
  const editorkit::Token first = f.panel->attachment();
  EXPECT_TRUE(first.Live());
  f.detach();
  f.attach(f.window);
  EXPECT_EQ(attached, 2);
  EXPECT_FALSE(first.Live());
  EXPECT_TRUE(f.panel->attachment().Live()) << "the new attachment's";
}

}  // namespace
}  // namespace pelmor::panelkit
