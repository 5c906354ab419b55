// Keyboard focus, value keys and keys forwarded by the host.
#include <gtest/gtest.h>

#include "panel/panelkit/events.h"
#include "panel/panelkit/fakes.h"
#include "panel/panelkit/input.h"
#include "panel/panelkit/panel.h"

namespace pelmor::panelkit {
namespace {

using Log = std::vector<std::string>;
using testing::Stroke;
using testing::Typed;
using enum editorkit::Key;
constexpr editorkit::Modifiers shift = editorkit::ModShift;
constexpr editorkit::Modifiers ctrl = editorkit::ModControl;

struct Fixture : testing::PanelFixture {
  using PanelFixture::PanelFixture;
  // Sends a key press without a rune and returns whether the panel used it. KeySpace sent this way
  // therefore has no U' ' with it; a test that needs the rune uses Typed().
  bool key(editorkit::Key k, editorkit::Modifiers mods = 0) { return panel->Event(Stroke(k, 0, mods)); }
};

// Three dials: Distance (4990 steps) and Steps (15 steps), parameters 20 and
// 21 beyond the test parameters, and the continuous Width.
Layout SteppedLayout() {
  Layout l;
  l.Title = "Stepped";
  Dial distance;
  distance.Common.ID = 20;
  // The step is in plain units: (500 - 1) / 0.1 gives the 4990 steps, so one step is 1/4990 of the
  // normalized range.
  distance.Common.Step = 0.1;
  distance.X = 50, distance.Y = 50;
  l.Add(distance);
  Dial steps;
  steps.Common.ID = 21;
  steps.X = 150, steps.Y = 50;
  l.Add(steps);
  Dial width;
  width.Common.ID = 2;
  width.X = 250, width.Y = 50;
  l.Add(width);
  return l;
}

// The base fixture adds parameters 20 and 21 to the source before it builds the panel, whose
// layout refers to them by ID. FakeParams has no value for them until a test stores one.
struct SteppedFixture : testing::PanelFixture {
  SteppedFixture()
      : PanelFixture(SteppedLayout(), {param::New(20, "Distance").Range(1, 500).Unit("cm"),
                                       param::New(21, "Steps").Range(1, 16).Steps(15)}) {}
};

// A page is a tenth of the range: 499 of 4990 steps, or 0.1 on a continuous dial. A tenth of 15
// steps would be 1.5, and one whole step is expected. Shift makes the move ten times finer on the
// continuous dial but cannot divide a step.
TEST(ValueKeys, MoveAFocusedDialByStepsPagesAndToItsEnds) {
  struct Case {
    const char* name;
    size_t widget;
    editorkit::Key key;
    editorkit::Modifiers mods;
    uint32_t id;
    double from, want;
  };
  // The stepped starting values lie on their grids (0.5 is step 2495 of 4990, 7/15 is step 7), so
  // each expected value is a whole number of steps away.
  const Case cases[] = {
      {"Page Up, 4990 steps: 499 steps", 0, KeyPageUp, 0, 20, 0.5, 0.5 + 499.0 / 4990},
      {"Page Down, 15 steps: one step", 1, KeyPageDown, 0, 21, 7.0 / 15, 6.0 / 15},
      {"Page Up, continuous: 10 %", 2, KeyPageUp, 0, 2, 0.35, 0.45},
      {"Up, 4990 steps", 0, KeyUp, 0, 20, 0.5, 0.5 + 1.0 / 4990},
      {"Right, 15 steps", 1, KeyRight, 0, 21, 7.0 / 15, 8.0 / 15},
      {"Shift+Up, 15 steps: still one step", 1, KeyUp, shift, 21, 7.0 / 15, 8.0 / 15},
      {"Left, continuous: 1 %", 2, KeyLeft, 0, 2, 0.35, 0.34},
      {"Shift+Down, continuous: 0.1 %", 2, KeyDown, shift, 2, 0.35, 0.349},
      {"Home", 0, KeyHome, 0, 20, 0.5, 0},
      {"End", 2, KeyEnd, 0, 2, 0.35, 1},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps the value, focus and log of one case out of the next.
    SteppedFixture f;
    f.params->values[c.id] = c.from;
    f.panel->focus = f.panel->widgets()[c.widget].get();
    EXPECT_TRUE(f.panel->Event(Stroke(c.key, 0, c.mods))) << c.name;
    // sent() empties the log, so its result is kept; a second call would find nothing.
    const std::vector<double> sent = f.sent(c.id);
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_NEAR(sent[0], c.want, 1e-12) << c.name;
  }
}

// Gain spans 15 dB in steps of 0.1, which makes 150 steps. 0.6 is step 90, so Up must send 91/150
// between one begin and one end.
TEST(ValueKeys, OneStepOnTheGainDialIsOneGestureAndTheEndsStopIt) {
  Fixture f;  // Gain: 150 steps at 0.6
  f.panel->focus = &f.w(0);
  EXPECT_TRUE(f.key(KeyUp));
  EXPECT_EQ(f.params->take(), (Log{"begin 1", core::Format("perform 1 %v", 91.0 / 150), "end 1"}));
  // Writing the map directly logs nothing, so the empty log below shows that a key at the end does
  // not even begin a gesture.
  f.params->values[1] = 1;
  EXPECT_TRUE(f.key(KeyUp)) << "used even at the end";
  EXPECT_TRUE(f.key(KeyEnd));
  EXPECT_EQ(f.params->take(), Log{}) << "nothing to send at the end";
}

TEST(ValueKeys, SwitchesAndButtonsIgnoreTurnsAndEnds) {
  Fixture f;
  // These are positions in TestLayout's order of Add calls, not parameter IDs: Bypass is widget 3
  // but parameter 5, and Reset has no parameter of its own.
  for (size_t i : {3u, 8u}) {  // Bypass, Reset
    f.panel->focus = &f.w(i);
    for (editorkit::Key k : {KeyUp, KeyDown, KeyPageUp, KeyHome, KeyEnd}) EXPECT_FALSE(f.key(k)) << i << " " << int(k);
  }
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(ValueKeys, NeedAnEnabledFocusAndNoCommandModifiers) {
  Fixture f;
  EXPECT_FALSE(f.key(KeyUp)) << "no focus";
  // Tab would skip this widget, so the focus is set by hand to show that the key handling checks
  // for itself that the widget can be edited.
  f.panel->focus = &f.w(2);  // Drive: read-only
  EXPECT_FALSE(f.key(KeyUp));
  f.panel->focus = &f.w(0);
  // Shift is left out because it is part of the value keys, as the finer step.
  for (editorkit::Modifiers m : {editorkit::ModControl, editorkit::ModAlt, editorkit::ModSuper}) {
    EXPECT_FALSE(f.key(KeyUp, m)) << int(m);
  }
  EXPECT_FALSE(f.key(editorkit::Key(KeyF1 + 4)));
  EXPECT_FALSE(f.panel->Event(Typed(U'x')));
  EXPECT_EQ(f.params->take(), Log{});
  // The press on Gain's centre has no release, so the dial stays held. The take() after it drops
  // whatever the press logged.
  f.panel->Event(testing::Press(60, 90));
  f.params->take();
  EXPECT_FALSE(f.key(KeyUp)) << "keys wait while a widget is held";
}

// Up and Left go to the entry before, Down and Right to the one after, the reverse of a dial.
// Mode's entry is its value times 2: 0.5 is entry 1, Up sends 0/2 and Right sends 2/2.
TEST(ValueKeys, AChoiceCountsTowardsItsFirstEntry) {
  Fixture f;  // Mode: 3 entries at 0.5; Cutoff: values, at its second entry
  f.panel->focus = &f.w(5);
  EXPECT_TRUE(f.key(KeyUp));
  EXPECT_EQ(f.sent(4), std::vector<double>{0});
  // The fake stored the 0 that was just sent, so Mode is put back to its middle entry first.
  f.params->values[4] = 0.5;
  EXPECT_TRUE(f.key(KeyRight));
  EXPECT_EQ(f.sent(4), std::vector<double>{1});
  f.panel->focus = &f.w(6);
  EXPECT_TRUE(f.key(KeyDown));
  // Cutoff starts at 980/19980, its second listed value, so Down sends the third from the list and
  // not an even division of the range.
  EXPECT_EQ(f.sent(7), std::vector<double>{9980.0 / 19980});
  EXPECT_TRUE(f.key(KeyHome));
  EXPECT_EQ(f.sent(7), std::vector<double>{80.0 / 19980});
  EXPECT_TRUE(f.key(KeyLeft));  // already at the first entry
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(Focus, TabVisitsEveryEnabledWidgetInOrderAndSkipsDisabledOnes) {
  Fixture f;  // widgets 2 (read-only Drive) and 4 (disabled Link) are skipped
  std::vector<const widget*> forwards, backwards;
  // Seven of the nine widgets can take the focus, so the eighth Tab shows the wrap back to the
  // first.
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(f.key(KeyTab));
    forwards.push_back(f.panel->focus);
    EXPECT_TRUE(f.panel->tabbed);
  }
  EXPECT_EQ(forwards, (std::vector<const widget*>{&f.w(0), &f.w(1), &f.w(3), &f.w(5), &f.w(6), &f.w(7), &f.w(8),
                                                   &f.w(0)}));
  // Without a focus, going backwards starts at the last widget. KeyBackTab and Tab with Shift must
  // both go backwards.
  f.panel->focus = nullptr;
  EXPECT_TRUE(f.key(KeyBackTab));
  backwards.push_back(f.panel->focus);
  EXPECT_TRUE(f.key(KeyTab, shift));
  backwards.push_back(f.panel->focus);
  EXPECT_EQ(backwards, (std::vector<const widget*>{&f.w(8), &f.w(7)}));
}

TEST(Focus, SpaceFlipsASwitchOnlyAfterTabBroughtTheFocus) {
  Fixture f;
  // Bypass starts at 1, so this click leaves it at 0 and the Space further down sends 1.
  f.panel->Event(testing::Press(330, 68));  // a click flips Bypass and focuses it
  f.panel->Event(testing::Release(330, 68));
  f.params->take();
  EXPECT_FALSE(f.key(KeySpace)) << "focus by a click";
  EXPECT_EQ(f.params->take(), Log{});
  // Starting from Width, one Tab passes the read-only Drive, lands on Bypass and sets `tabbed`,
  // which a focus set by hand does not.
  f.panel->focus = &f.w(1);
  f.key(KeyTab);  // to Bypass
  EXPECT_TRUE(f.key(KeySpace));
  EXPECT_EQ(f.params->take(), (Log{"begin 5", "perform 5 1", "end 5"}));
  EXPECT_TRUE(f.key(KeyEnter)) << "Enter flips it too";
  EXPECT_EQ(f.params->take(), (Log{"begin 5", "perform 5 0", "end 5"}));
  // A tabbed dial has a text field: Space is left to the host.
  f.panel->focus = &f.w(0);
  EXPECT_FALSE(f.key(KeySpace));
  // A space from another key (keypad) is swallowed on a tabbed switch only.
  editorkit::Event kpSpace = Typed(U' ');
  // Typed() gives a space the key KeySpace; clearing it leaves just the rune, as from a keypad.
  // Such a space is used up on the switch but flips nothing.
  kpSpace.Key = KeyNone;
  EXPECT_FALSE(f.panel->Event(kpSpace));
  f.panel->focus = &f.w(3);
  EXPECT_TRUE(f.panel->Event(kpSpace));
  EXPECT_EQ(f.params->take(), Log{});
}

// Enter works without a preceding Tab, unlike Space on a switch. The entry starts with the value
// in plain units, 0.35 of 0..100, without the "%".
TEST(Focus, EnterOpensAnEntryOnADial) {
  Fixture f;
  f.panel->focus = &f.w(1);
  EXPECT_TRUE(f.key(KeyEnter));
  ASSERT_TRUE(f.panel->entry);
  EXPECT_EQ(f.panel->entry->w, &f.w(1));
  EXPECT_EQ(f.panel->entry->text, U"35.00");
}

TEST(Focus, FocusLossForgetsTheFocus) {
  Fixture f;
  f.key(KeyTab);
  // The panel acts on the event and still returns false.
  EXPECT_FALSE(f.panel->Event(testing::Simple(editorkit::EventFocusOut)));
  EXPECT_EQ(f.panel->focus, nullptr);
  EXPECT_FALSE(f.panel->tabbed);
}

// Checks the translation by itself, without a panel. A key code takes precedence over the
// character: 'q' with the unknown code 58 gives no rune. Modifier bits 4 and 8 both become
// Control, but just bit 4 yields a letter, lowered, so that shortcuts such as Ctrl+C work from a
// code, a control character or a capital.
TEST(HostKeys, BecomeTheKeyEventsTheWindowWouldSend) {
  struct Case {
    const char* name;
    uint16_t character;
    int16_t code, mods;
    editorkit::Key key;
    char32_t rune;
    editorkit::Modifiers wantMods;
    char32_t letter;  // 0: none
  };
  const Case cases[] = {
      {"a plain letter", 'x', 0, 0, KeyNone, U'x', 0, 0},
      {"Shift+letter", 'X', 0, 1, KeyNone, U'X', shift, 0},
      {"a non-Latin character", 0x00E9, 0, 0, KeyNone, U'\u00e9', 0, 0},
      {"Return", 0, 4, 0, KeyEnter, 0, 0, 0},
      {"keypad Enter", 0, 19, 0, KeyEnter, 0, 0, 0},
      {"space", 0, 7, 0, KeySpace, U' ', 0, 0},
      {"Shift+Tab", 0, 2, 1, KeyTab, 0, shift, 0},
      {"Delete", 0, 22, 0, KeyDelete, 0, 0, 0},
      {"keypad 7 without a character", 0, 31, 0, KeyNone, U'7', 0, 0},
      {"keypad minus", 0, 37, 0, KeyNone, U'-', 0, 0},
      {"keypad point", 0, 38, 0, KeyNone, U'.', 0, 0},
      {"digit key 5", 0, 133, 0, KeyNone, U'5', 0, 0},
      {"Ctrl+C as a code", 0, 147, 4, KeyNone, 0, ctrl, 'c'},
      {"Ctrl+C as a control character", 3, 0, 4, KeyNone, 0, ctrl, 'c'},
      {"Ctrl+V as a letter", 'V', 0, 4, KeyNone, 0, ctrl, 'v'},
      {"Ctrl+1: no letter", '1', 0, 4, KeyNone, 0, ctrl, 0},
      {"Alt+letter: no rune", 'a', 0, 2, KeyNone, 0, editorkit::ModAlt, 0},
      {"Mac Control+letter: no rune, no letter", 'a', 0, 8, KeyNone, 0, ctrl, 0},
      {"F5", 0, 44, 0, KeyNone, 0, 0, 0},
      {"an unknown code", 'q', 58, 0, KeyNone, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const editorkit::Event e = hostKeyEvent(editorkit::EditorKey{c.character, c.code, c.mods}, true);
    EXPECT_EQ(e.Kind, editorkit::EventKeyDown) << c.name;
    EXPECT_EQ(e.Key, c.key) << c.name;
    EXPECT_EQ(e.Rune, c.rune) << c.name;
    EXPECT_EQ(e.Mods, c.wantMods) << c.name;
    EXPECT_EQ(e.Letter, c.letter) << c.name;
  }
  // The flag changes the kind of event: false makes a release.
  EXPECT_EQ(hostKeyEvent(editorkit::EditorKey{0, 4, 0}, false).Kind, editorkit::EventKeyUp);
}

TEST(HostKeys, DriveThePanelAndReleasesGoOnlyToAnInputHook) {
  Fixture f;
  f.panel->focus = &f.w(0);
  EXPECT_TRUE(f.panel->HostKey(editorkit::EditorKey{0, 12, 0}, true));  // Up
  EXPECT_EQ(f.sent(1), std::vector<double>{91.0 / 150});
  // With no input hook a release has no taker, so the host keeps it.
  EXPECT_FALSE(f.panel->HostKey(editorkit::EditorKey{0, 12, 0}, false));
  EXPECT_FALSE(f.panel->HostKey(editorkit::EditorKey{' ', 7, 0}, true)) << "Space on a clicked dial is the host's";

  struct Hook final : Input {
    int ups = 0;
    void Cancel() override {}
    // The count goes up for releases alone, since && stops at other kinds. The hook returns true
    // for a release and false for the rest.
    bool Event(Window&, const editorkit::Event& e) override { return e.Kind == editorkit::EventKeyUp && ++ups > 0; }
  };
  auto hook = std::make_shared<Hook>();
  Layout l = testing::TestLayout();
  // The hook has to be in the layout before the panel is built from it. The test keeps its own
  // shared pointer to read the count afterwards.
  l.Input = hook;
  Fixture g(l);
  EXPECT_TRUE(g.panel->HostKey(editorkit::EditorKey{0, 12, 0}, false));
  EXPECT_EQ(hook->ups, 1);
}

}  // namespace
}  // namespace pelmor::panelkit
