// In-place text entry on the Width dial's read-out (showing "35.00 %",
// field 132 … 188 × 118 … 138): opening, typing, editing keys, selection,
// the clipboard and texts that are no value.
#include <gtest/gtest.h>

#include "core/text.h"
#include "panel/panelkit/events.h"
#include "panel/panelkit/fakes.h"
#include "panel/panelkit/panel.h"

namespace pelmor::panelkit {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;
using testing::Pasted;
using testing::Press;
using testing::Release;
using testing::Stroke;
using testing::Typed;
using enum editorkit::Key;
constexpr editorkit::Modifiers shift = editorkit::ModShift;
constexpr editorkit::Modifiers ctrl = editorkit::ModControl;
constexpr editorkit::Modifiers alt = editorkit::ModAlt;
constexpr editorkit::Modifiers super = editorkit::ModSuper;

// The entry holds one char32_t per character, so its caret counts characters; converting to UTF-8
// lets the tests compare with ordinary strings.
std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) core::AppendUTF8(out, c);
  return out;
}

// Drives the entry through window events and reads its state straight from the panel. text() and
// selection() dereference panel->entry, so they may only be called while an entry is open.
struct Fixture : testing::ClockedFixture {
  // Opens the entry on the Width read-out.
  void open() {
    click(160, 128);
    // Moves past the double-click time, so that a test's next click in the field counts as a new
    // single click.
    clock.Advance(1s);
    ASSERT_TRUE(panel->entry);
  }
  void type(std::u32string_view text) {
    // Each character must be consumed, even one that a full entry ignores.
    for (char32_t c : text) EXPECT_TRUE(send(Typed(c)));
  }
  bool key(editorkit::Key k, editorkit::Modifiers mods = 0) { return send(Stroke(k, 0, mods)); }
  // With Control held, Stroke leaves the rune 0 and puts the letter in RawKey, so these keys can
  // only be recognised by their key symbol.
  bool ctrlKey(char32_t letter, editorkit::Modifiers mods = ctrl) { return send(Stroke(KeyNone, letter, mods)); }
  std::string text() const { return utf8(panel->entry->text); }
  std::string selection() const {
    const entry& e = *panel->entry;
    // The caret may lie on either side of the anchor: extending left from 4 to 2 in "35.00" gives
    // the range 2 to 4, which is ".0".
    const size_t lo = std::min(e.caret, e.anchor), hi = std::max(e.caret, e.anchor);
    return utf8(e.text.substr(lo, hi - lo));
  }
};

TEST(Entry, AClickOnTheReadOutSelectsTheNumberAndTypingReplacesIt) {
  Fixture f;
  f.open();
  EXPECT_EQ(f.text(), "35.00");
  EXPECT_EQ(f.selection(), "35.00");
  EXPECT_EQ(f.panel->entry->caret, 5u);
  EXPECT_EQ(f.params->take(), Log{}) << "opening sends nothing";
  f.type(U"70");
  EXPECT_EQ(f.text(), "70");
  EXPECT_TRUE(f.key(KeyEnter));
  EXPECT_FALSE(f.panel->entry);
  // Width runs from 0 to 100 %, so 70 is sent as the normalised value 0.7, enclosed in one
  // begin/end pair.
  EXPECT_EQ(f.params->take(), (Log{"begin 2", "perform 2 0.7", "end 2"}));
}

TEST(Entry, IsAppliedByTabAPressElsewhereAndFocusLossAndDroppedByEscapeAndDetach) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> close;
    bool applied;
  };
  const Case cases[] = {
      {"Enter", [](Fixture& f) { f.key(KeyEnter); }, true},
      {"Tab", [](Fixture& f) { f.key(KeyTab); }, true},
      {"a press on the background", [](Fixture& f) { f.click(5, 5); }, true},
      {"a press on another dial", [](Fixture& f) { f.click(60, 90); }, true},
      {"focus loss", [](Fixture& f) { f.send(testing::Simple(editorkit::EventFocusOut)); }, true},
      {"Escape", [](Fixture& f) { f.key(KeyEscape); }, false},
      {"detach", [](Fixture& f) { f.panel->Detach(); }, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.open();
    f.type(U"80");
    c.close(f);
    EXPECT_FALSE(f.panel->entry) << c.name;
    const Log log = f.params->take();
    // Searched for rather than compared as a whole log, so edits caused by the closing action
    // itself, such as a press on another dial, do not matter. 80 % is 0.8.
    const bool sent = std::find(log.begin(), log.end(), "perform 2 0.8") != log.end();
    EXPECT_EQ(sent, c.applied) << c.name;
  }
}

TEST(Entry, AnUnchangedTextSendsNothing) {
  Fixture f;
  f.open();
  f.key(KeyEnter);
  f.open();
  // The number is selected on opening, so this replaces it with the same text: an entry that was
  // edited but reads the same also sends nothing.
  f.type(U"35.00");
  f.key(KeyEnter);
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(Entry, HoldsAtMost24Characters) {
  Fixture f;
  f.open();
  f.type(std::u32string(25, U'1'));
  EXPECT_EQ(f.text(), std::string(24, '1')) << "the 25th character is ignored";
  // Selects all, so the paste replaces the 24 ones instead of meeting a full entry.
  f.ctrlKey(U'a');
  EXPECT_TRUE(f.send(Pasted(std::string(40, '2'))));
  EXPECT_EQ(f.text(), std::string(24, '2')) << "a long paste fills the entry";
  f.key(KeyHome);
  f.key(KeyRight);
  // Selects the one character between 1 and 2. Replacing it leaves 23, so only the "3" of "345"
  // fits, at position 1.
  f.key(KeyRight, shift);
  f.send(Pasted("345"));  // replaces one character: room for one
  EXPECT_EQ(f.text(), "23" + std::string(22, '2'));
}

TEST(Entry, APasteInsertsTheFirstLineWithoutControlCharacters) {
  struct Case {
    std::string pasted, want;
  };
  // Leading empty lines are skipped, outer blanks trimmed, and tab and DEL removed. The literal is
  // split after \x7f because the 3 would otherwise be read as part of the hex escape. The last
  // case is five bytes but four characters, which is what the caret check counts.
  const Case cases[] = {
      {"  1.5 m  \nsecond line", "1.5 m"},
      {"\r\n\n  42\r\nmore", "42"},
      {"1\t2\x7f" "3", "123"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.open();
    EXPECT_TRUE(f.send(Pasted(c.pasted))) << c.pasted;
    EXPECT_EQ(f.text(), c.want) << c.pasted;
    EXPECT_EQ(f.panel->entry->caret, f.panel->entry->text.size());
  }
  // A paste can arrive when no entry is open, or report failure; both return false, and the failed
  // one leaves the text and its selection's number in place.
  Fixture f;
  EXPECT_FALSE(f.send(Pasted("12"))) << "no entry";
  f.open();
  EXPECT_FALSE(f.send(Pasted("12", false))) << "a failed paste";
  EXPECT_EQ(f.text(), "35.00");
}

TEST(Entry, EditingKeysMoveTheCaretAndShiftExtendsTheSelection) {
  Fixture f;
  f.open();                           // "35.00", all selected
  // The caret steps back one from 5; it does not jump to the left edge of the selection.
  f.key(KeyLeft);                     // collapses at 4
  EXPECT_EQ(f.selection(), "");
  EXPECT_EQ(f.panel->entry->caret, 4u);
  f.key(KeyLeft, shift);
  f.key(KeyLeft, shift);
  EXPECT_EQ(f.selection(), ".0");
  f.key(KeyBackspace);                // deletes the selection
  EXPECT_EQ(f.text(), "350");
  f.key(KeyHome);
  f.key(KeyBackspace);                // at 0 with nothing selected: nothing
  EXPECT_EQ(f.text(), "350");
  f.key(KeyDelete);
  EXPECT_EQ(f.text(), "50");
  f.key(KeyEnd, shift);
  EXPECT_EQ(f.selection(), "50");
  f.key(KeyEnd);
  f.key(KeyDelete);                   // at the end: nothing
  // Selects backwards from the end, leaving the caret at 0 for the steps to the right that follow.
  f.key(KeyHome, shift);
  EXPECT_EQ(f.selection(), "50");
  f.key(KeyRight);
  f.key(KeyRight);
  f.key(KeyRight);                    // clamped at the end
  EXPECT_EQ(f.panel->entry->caret, 2u);
  for (editorkit::Key k : {KeyUp, KeyDown, KeyPageUp, KeyInsert, editorkit::Key(KeyF1 + 4)}) {
    EXPECT_TRUE(f.key(k)) << "every key is the entry's while it is open";
  }
  EXPECT_EQ(f.text(), "50");
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(Entry, ClipboardKeysSelectCopyCutAndPaste) {
  Fixture f;
  f.open();
  f.key(KeyEnd);
  f.ctrlKey(U'c');  // nothing selected: nothing copied
  f.ctrlKey(U'A');  // the key symbol of a shifted letter counts too
  EXPECT_EQ(f.selection(), "35.00");
  f.ctrlKey(U'c');
  f.key(KeyLeft);
  f.key(KeyLeft, shift);
  f.key(KeyLeft, shift);
  f.ctrlKey(U'x');
  EXPECT_EQ(f.text(), "350");
  // Only asks the window for the text. The paste happens when the clipboard event arrives, which
  // the test sends by hand below.
  f.ctrlKey(U'v');
  EXPECT_EQ(f.window.log, (Log{"focus", "copy 35.00", "copy .0", "request clipboard"}));
  EXPECT_TRUE(f.send(Pasted("9")));
  // The cut left the caret at 2 in "350", so the "9" goes between "35" and "0".
  EXPECT_EQ(f.text(), "3590");
  f.ctrlKey(U'z');  // not a clipboard key, and Control types nothing
  EXPECT_EQ(f.text(), "3590");
}

TEST(Entry, CtrlAltTypesTheCharacterAndSuperDoesNot) {
  Fixture f;
  f.open();
  f.key(KeyEnd);
  editorkit::Event altGr = Typed(U'@', ctrl | alt);
  // Stroke clears the rune whenever Control is held, so it has to be put back to imitate such a
  // layout.
  altGr.Rune = U'@';  // a layout that makes characters with Ctrl+Alt
  f.send(altGr);
  editorkit::Event withSuper = Typed(U'q', super);
  f.send(withSuper);
  editorkit::Event ctrlAltC = Typed(U'c', ctrl | alt);
  ctrlAltC.Rune = U'c';
  f.send(ctrlAltC);  // not a clipboard key with Alt: typed
  EXPECT_EQ(f.text(), "35.00@c");
  // No copy is logged, so Ctrl+Alt+C was taken as typing and not as a clipboard key.
  EXPECT_EQ(f.window.log, Log{"focus"});
}

TEST(Entry, KeyEquivalentsAreClipboardKeysWithSuperAlone) {
  Fixture f;
  // These events carry the letter in Rune, not in RawKey as key strokes do.
  auto equivalent = [](char32_t rune, editorkit::Modifiers mods) {
    editorkit::Event e = testing::Simple(editorkit::EventKeyEquivalent);
    e.Rune = rune;
    e.Mods = mods;
    return e;
  };
  EXPECT_FALSE(f.send(equivalent(U'c', super))) << "no entry";
  f.open();
  // Caps Lock is ignored, and so is the upper case it produces; Shift or a missing Super makes the
  // panel decline the event.
  EXPECT_TRUE(f.send(equivalent(U'C', super | editorkit::ModCapsLock)));
  EXPECT_FALSE(f.send(equivalent(U'c', super | shift)));
  EXPECT_FALSE(f.send(equivalent(U'c', ctrl)));
  EXPECT_FALSE(f.send(equivalent(U'q', super)));
  EXPECT_EQ(f.window.log, (Log{"focus", "copy 35.00"}));
}

TEST(Entry, ClicksInTheFieldPlaceTheCaretAndADoubleClickSelectsAll) {
  Fixture f;
  f.open();  // "35.00" centred at x 160
  f.click(100.5, 128);  // outside the field: applies (unchanged) and closes
  EXPECT_FALSE(f.panel->entry);
  f.open();
  f.click(133, 128);  // the field's left end: boundary 0
  EXPECT_EQ(f.panel->entry->caret, 0u);
  EXPECT_EQ(f.panel->entry->anchor, 0u);
  // Without this pause the next click could count as the second of a double click.
  f.clock.Advance(1s);
  f.click(187, 128);  // the right end: after the last character
  EXPECT_EQ(f.panel->entry->caret, 5u);
  f.clock.Advance(1s);
  f.click(160, 128);
  // The exact boundary depends on the glyph widths, so the test only asks for one strictly inside
  // the text.
  const size_t middle = f.panel->entry->caret;
  EXPECT_GT(middle, 0u);
  EXPECT_LT(middle, 5u);
  // Press reports Clicks as 1 each time, so the double click has to be recognised from the panel's
  // own clock and the repeated press.
  f.clock.Advance(100ms);
  f.click(160, 128);
  EXPECT_EQ(f.selection(), "35.00");
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(Entry, TypedUnitsAreRead) {
  Fixture f;  // Cutoff (20 … 20000 Hz) has a typed field left of its list button
  struct Case {
    std::u32string typed;
    double hertz;
  };
  // One fixture serves all cases, so each value must differ from the one before it (the first from
  // 1000 Hz), or nothing would be sent. A comma counts as the decimal separator: "0,5k" is 500 Hz.
  for (const Case& c : {Case{U"1.4 kHz", 1400}, Case{U"2k", 2000}, Case{U"440 hz", 440}, Case{U"0,5k", 500}}) {
    f.click(320, 172);
    f.clock.Advance(1s);
    ASSERT_TRUE(f.panel->entry);
    f.type(c.typed);
    f.key(KeyEnter);
    // The expected number goes through the same %v formatting as the fake's log, since the
    // comparison is between texts. For 1400 Hz it is 1380 / 19980.
    EXPECT_EQ(f.params->take(), (Log{"begin 7", core::Format("perform 7 %v", (c.hertz - 20) / 19980), "end 7"}));
  }
}

TEST(Entry, TextThatIsNoValueChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    bool pasted;
    std::string held;  // what the entry holds before Enter
  };
  const std::string longText(10000, 'x');
  const Case cases[] = {
      {"letters", "abc", false, "abc"},
      {"an overflowing number", "1e999", false, "1e999"},
      {"an empty entry", "", false, ""},
      {"infinity", "inf", false, "inf"},
      {"not a number", "NaN", false, "NaN"},
      {"a sign alone", "-", false, "-"},
      {"a foreign unit", "3 dB", false, "3 dB"},
      {"10,000 characters pasted", longText, true, std::string(24, 'x')},
      {"10,000 characters pasted with a line break", "\n" + longText, true, std::string(24, 'x')},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.open();
    // This also makes the empty case really empty: without it, Enter would meet the untouched
    // "35.00".
    f.key(KeyBackspace);  // the selected number goes
    if (c.pasted) {
      EXPECT_TRUE(f.send(Pasted(c.text))) << c.name;
    } else {
      // DecodeUTF8 advances `pos` itself, which is why the loop has no step.
      for (size_t pos = 0; pos < c.text.size();) f.send(Typed(core::DecodeUTF8(c.text, pos)));
    }
    EXPECT_EQ(f.text(), c.held) << c.name;
    EXPECT_TRUE(f.key(KeyEnter)) << c.name;
    EXPECT_FALSE(f.panel->entry) << c.name;
    EXPECT_EQ(f.params->take(), Log{}) << c.name;
    // Widget 1 is the Width dial, the second one added to the layout; it must still hold its
    // starting value.
    EXPECT_DOUBLE_EQ(f.panel->value(f.w(1)), 0.35) << c.name;
  }
  // A long run of digits is a number: it fills the entry and sets the top.
  Fixture f;
  f.open();
  f.send(Pasted(std::string(10000, '9')));
  EXPECT_EQ(f.text(), std::string(24, '9'));
  f.key(KeyEnter);
  // The 24 nines parse to a number far above 100 %, which is clamped to the top of the range and
  // sent as 1.
  EXPECT_EQ(f.params->take(), (Log{"begin 2", "perform 2 1", "end 2"}));
}

}  // namespace
}  // namespace pelmor::panelkit
