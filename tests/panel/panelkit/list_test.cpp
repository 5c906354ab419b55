// Pop-up lists of the test layout's choices: Mode (Soft, Medium, Hard; box
// 90, 160, 110 × 24; at Medium) and Cutoff (values, box 290, 160; its list
// button right of x 376).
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
using testing::Stroke;
using enum editorkit::Key;

// The y of the middle of list row i.
double rowY(int i) { return 4 + 24 * i + 12; }

struct Fixture : testing::ClockedFixture {
  // Positions are relative to the list's own window, not to the panel, and the result tells
  // whether the list used the event.
  bool list(const editorkit::Event& e) { return panel->ListEvent(e); }
  // Opens Mode's list by a click on its box.
  void open() {
    // The point lies inside Mode's box, x 90 to 200 and y 160 to 184.
    click(150, 172);
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on
    // without a list.
    ASSERT_TRUE(panel->list);
    // Drops "focus" and "open list" so that tests see just the calls made after opening.
    window.log.clear();
  }
};

// Mode's value 0.5 is entry 1 of 0..2, hence the highlight. The list starts 2 below the box (160 +
// 24 + 2 = 186) and is 80 high: three rows of 24 and a frame of 4 above and below.
TEST(List, AClickOnAChoiceOpensItsListBelowTheBoxAtTheCurrentEntry) {
  Fixture f;
  f.click(150, 172);
  ASSERT_TRUE(f.panel->list);
  EXPECT_EQ(f.panel->list->of, &f.w(5));
  EXPECT_EQ(f.panel->list->hover, 1);
  EXPECT_EQ(f.panel->list->down, -1);
  EXPECT_EQ(f.window.log, (Log{"focus", "open list 90 186 110 80"}));
  EXPECT_EQ(f.params->take(), Log{}) << "opening edits nothing";
}

TEST(List, IsWideEnoughForItsLongestName) {
  Layout l = testing::TestLayout();
  Choice wide;
  wide.Common.ID = 4;
  // The box is narrower than the long name, so the list's width has to come from the text plus 36
  // and not from the box.
  wide.X = 10, wide.Y = 220, wide.W = 40;
  wide.Names = {"a", "a rather long entry name", "b"};
  l.Add(wide);
  testing::PanelFixture f(l);
  // The press alone opens the list; no release is needed.
  f.panel->Event(Press(20, 230));
  ASSERT_TRUE(f.panel->list);
  EXPECT_DOUBLE_EQ(f.panel->list->width, textWidth(true, "a rather long entry name", 12) + 36);
  EXPECT_DOUBLE_EQ(f.panel->list->height, 80);
}

TEST(List, PressAndReleaseOnOneRowChoosesIt) {
  Fixture f;
  f.open();
  EXPECT_TRUE(f.list(Motion(30, rowY(2))));
  EXPECT_EQ(f.panel->list->hover, 2);
  EXPECT_TRUE(f.list(Motion(31, rowY(2))));  // the same row: no repaint
  EXPECT_EQ(f.window.log, Log{"invalidate list"});
  EXPECT_TRUE(f.list(Press(30, rowY(2))));
  EXPECT_TRUE(f.list(Release(30, rowY(2))));
  EXPECT_FALSE(f.panel->list);
  EXPECT_EQ(f.params->take(), (Log{"begin 4", "perform 4 1", "end 4"}));
  // Pressing the row that is already highlighted adds no repaint, so the one from the first motion
  // is all there is before the close.
  EXPECT_EQ(f.window.log, (Log{"invalidate list", "close list"}));
}

// The rows cover y 4 to 76, so 2 and 78 fall in the frame. Releases there and on a different row
// are used up, clear the pressed row and leave the list open.
TEST(List, AReleaseOnAnotherRowOrInTheFrameChoosesNothing) {
  Fixture f;
  f.open();
  f.list(Press(30, rowY(0)));
  EXPECT_EQ(f.panel->list->down, 0);
  EXPECT_TRUE(f.list(Release(30, rowY(1))));
  EXPECT_EQ(f.panel->list->down, -1);
  f.list(Press(30, rowY(1)));
  EXPECT_TRUE(f.list(Release(30, 2)));  // the frame above the first row
  f.list(Press(30, 78));                // the frame below the last row
  EXPECT_TRUE(f.list(Release(30, 78)));
  // The release of another button is not used at all and does not close the list.
  editorkit::Event right = Release(30, rowY(1));
  right.Button = editorkit::ButtonRight;
  EXPECT_FALSE(f.list(right));
  EXPECT_TRUE(f.panel->list);
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(List, APressOutsideDismissesItAndTheSameChoiceStaysShutBriefly) {
  Fixture f;
  f.open();
  // A negative x is left of the list's window.
  EXPECT_TRUE(f.list(Press(-3, 20)));
  EXPECT_FALSE(f.panel->list);
  EXPECT_EQ(f.window.log, Log{"close list"});
  f.clock.Advance(249ms);
  f.click(150, 172);  // the press that closed it must not reopen it
  EXPECT_FALSE(f.panel->list);
  // x 350 is left of Cutoff's list button, so this opens a text entry; Escape then closes it
  // before the button is tried.
  f.click(350, 172);  // another choice's list opens (Cutoff's field opens an entry, its button a list)
  EXPECT_FALSE(f.panel->list);
  f.send(testing::Stroke(KeyEscape));
  // Still 249 ms after Mode's list was dismissed: the wait applies to the choice whose list was
  // closed, not to others.
  f.click(390, 172);
  EXPECT_TRUE(f.panel->list);
  f.clock.Advance(1ms);
  // 249 ms is still too early and 250 ms is enough. The same press also replaces Cutoff's open
  // list with Mode's.
  f.click(150, 172);  // 250 ms after the dismissal
  ASSERT_TRUE(f.panel->list);
  EXPECT_EQ(f.panel->list->of, &f.w(5));
  // A press in the editor window while the list is open dismisses it too.
  f.send(Press(5, 5));
  EXPECT_FALSE(f.panel->list);
  // The clock has not moved since the press at (5, 5), so Mode stays shut again.
  f.click(150, 172);
  EXPECT_FALSE(f.panel->list);
}

TEST(List, KeysMoveTheHighlightChooseAndClose) {
  Fixture f;
  f.open();  // at Medium
  EXPECT_TRUE(f.list(Stroke(KeyDown)));
  EXPECT_TRUE(f.list(Stroke(KeyDown)));  // not past the last
  EXPECT_EQ(f.panel->list->hover, 2);
  EXPECT_TRUE(f.list(Stroke(KeyHome)));
  EXPECT_TRUE(f.list(Stroke(KeyUp)));  // not above the first
  EXPECT_EQ(f.panel->list->hover, 0);
  EXPECT_TRUE(f.list(Stroke(KeyEnd)));
  EXPECT_EQ(f.panel->list->hover, 2);
  EXPECT_FALSE(f.list(Stroke(KeyLeft)));
  // Five keys were used and each asked for a repaint, even the second Down and the Up that could
  // not move the highlight. A motion within one row, by contrast, asks for none.
  EXPECT_EQ(f.window.log, Log(5, "invalidate list"));
  EXPECT_TRUE(f.list(Stroke(KeyEnter)));
  EXPECT_EQ(f.params->take(), (Log{"begin 4", "perform 4 1", "end 4"}));
  // Choosing an entry does not start the wait that a dismissal does, so the list reopens at once.
  // It opens at Hard, the value just stored, and Up then leads to Medium, 0.5.
  f.open();
  f.list(Stroke(KeyUp));
  EXPECT_TRUE(f.list(Stroke(KeySpace)));
  EXPECT_EQ(f.params->take(), (Log{"begin 4", "perform 4 0.5", "end 4"}));
  f.open();
  EXPECT_TRUE(f.list(Stroke(KeyEscape)));
  EXPECT_FALSE(f.panel->list);
  EXPECT_EQ(f.params->take(), Log{});
}

// Events go to the panel here and not to its list. Down moves from Medium to Hard, and the
// forwarded Return chooses it.
TEST(List, KeysOfTheEditorWindowGoToAnOpenList) {
  Fixture f;
  f.open();
  EXPECT_TRUE(f.send(Stroke(KeyDown)));
  EXPECT_TRUE(f.panel->HostKey(editorkit::EditorKey{0, 4, 0}, true));  // Return forwarded by the host
  EXPECT_FALSE(f.panel->list);
  EXPECT_EQ(f.params->take(), (Log{"begin 4", "perform 4 1", "end 4"}));
}

TEST(List, TheChoiceOpensItByKeyboard) {
  Fixture f;
  f.panel->focus = &f.w(5);
  EXPECT_TRUE(f.send(Stroke(KeyEnter)));  // without values: its list
  EXPECT_TRUE(f.panel->list);
  f.list(Stroke(KeyEscape));
  EXPECT_FALSE(f.send(Stroke(KeySpace))) << "Space only after Tab";
  // Stands in for a Tab to this widget. The list then opens although no time has passed since
  // Escape closed it.
  f.panel->tabbed = true;
  EXPECT_TRUE(f.send(Stroke(KeySpace)));
  EXPECT_TRUE(f.panel->list);
  f.list(Stroke(KeyEscape));
  f.panel->focus = &f.w(6);
  EXPECT_TRUE(f.send(Stroke(KeyEnter)));  // with values: an entry
  EXPECT_FALSE(f.panel->list);
  EXPECT_TRUE(f.panel->entry);
}

TEST(List, AChoiceWithValuesSetsTheChosenValue) {
  Fixture f;
  f.click(390, 172);
  ASSERT_TRUE(f.panel->list);
  EXPECT_EQ(f.panel->list->hover, 1);  // 1 kHz
  f.list(Press(30, rowY(2)));
  f.list(Release(30, rowY(2)));
  // The third listed value is sent; taken as a plain index of 0..2 the row would have given 1.
  EXPECT_EQ(f.params->take(), (Log{"begin 7", core::Format("perform 7 %v", 9980.0 / 19980), "end 7"}));
}

TEST(List, ClosesOnFocusLossCaptureLossWindowCloseAndDetach) {
  struct Case {
    const char* name;
    // Each way of closing reaches the panel by its own route: an editor window event, a list event
    // or a direct Detach(). The checks after it are the same for all.
    std::function<void(Fixture&)> close;
  };
  const Case cases[] = {
      {"focus loss", [](Fixture& f) { f.send(testing::Simple(editorkit::EventFocusOut)); }},
      {"capture loss", [](Fixture& f) { EXPECT_TRUE(f.list(testing::Simple(editorkit::EventCaptureLost))); }},
      {"window close", [](Fixture& f) { EXPECT_TRUE(f.list(testing::Simple(editorkit::EventClose))); }},
      {"detach", [](Fixture& f) { f.panel->Detach(); }},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.open();
    c.close(f);
    EXPECT_FALSE(f.panel->list) << c.name;
    // The window must be told to close the list exactly once, whichever way it ends.
    EXPECT_EQ(f.window.log, Log{"close list"}) << c.name;
    EXPECT_FALSE(f.list(Stroke(KeyEnter))) << c.name << ": no list any more";
  }
}

TEST(List, RepaintsOnExposureAndIgnoresOtherEvents) {
  Fixture f;
  f.open();
  EXPECT_TRUE(f.list(testing::Simple(editorkit::EventExpose)));
  EXPECT_TRUE(f.list(testing::Simple(editorkit::EventRepaint)));
  // Entering the list and turning the wheel are left unused and cause no repaint, as the log of
  // two shows.
  EXPECT_FALSE(f.list(testing::Simple(editorkit::EventEnter)));
  EXPECT_FALSE(f.list(testing::Wheel(30, 30, 1)));
  EXPECT_EQ(f.window.log, (Log{"invalidate list", "invalidate list"}));
}

TEST(List, ARefusedWindowShowsNoList) {
  Fixture f;
  // The fake window still logs the request but returns false, and the panel must then keep no list
  // state, or later keys would go to a list that is not on screen.
  f.window.refuseList = true;
  f.click(150, 172);
  EXPECT_FALSE(f.panel->list);
  EXPECT_EQ(f.params->take(), Log{});
}

}  // namespace
}  // namespace pelmor::panelkit
