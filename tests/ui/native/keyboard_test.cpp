/*
 * Checks the way from a key code to a keysym, and from there to the key, rune and letter of an
 * event, then what becomes of keys the editor does not use. The Keymap tests work on a hand-built
 * map and need no server. The window tests press keys through the test client, pump the editor and
 * read the handler's log. For forwarding, the editor sits inside two nested host windows and the
 * test also reads the key events that come back to the host's connection. Both window fixtures
 * pump and clear the log before a test starts, so its counts cover only its own keys.
 */
#include "ui/native/x11/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/keysyms.h"
#include "support/xvfb.h"
#include "ui/native/native_fixture.h"

namespace pelmor::native {
namespace {

using namespace pelmor::testing::keysyms;

constexpr uint32_t shift = XCB_MOD_MASK_SHIFT, lock = XCB_MOD_MASK_LOCK, mod2 = XCB_MOD_MASK_2,
                   mod5 = XCB_MOD_MASK_5;

// A small keyboard: codes 8 … 15, four keysyms per code.
x11Keymap smallKeymap(uint32_t lockSym) {
  x11Keymap m;
  m.minKeycode = 8;
  m.perCode = 4;
  // The columns are group one plain and shifted, then group two plain and shifted. A keysym sits
  // at (code - 8) * 4 + column: 'E' of code 12 is entry 4 * 4 + 3 = 19.
  m.syms = {
      'a',         'A',          0,   0,    // 8
      'q',         0,            0,   0,    // 9: lower case only
      XK_KP_Home,  XK_KP_7,      0,   0,    // 10
      XK_Tab,      XK_ISO_Left_Tab, 0, 0,   // 11
      'd',         'D',          'e', 'E',  // 12: a second group
      lockSym,     0,            0,   0,    // 13
      XK_Num_Lock, 0,            0,   0,    // 14
      XK_Mode_switch, 0,         0,   0,    // 15
      XK_adiaeresis, 0,          0,   0,    // 16, beyond the map's codes: never read
  };
  // Cuts the 36 entries to 32, so the map ends at code 15 and looking up code 16 must give 0, not
  // the keysym listed for it.
  m.syms.resize(8 * 4);
  // Rows of two codes: Shift, Lock, Control, Mod1 … Mod5.
  const uint8_t rows[16] = {0, 0, 13, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0, 0, 15, 0};
  // Entry i belongs to row i / 2, and 0 is an empty slot. Code 13 at entry 2 is in the Lock row,
  // 14 at entry 9 in Mod2 and 15 at entry 14 in Mod5. Code 14 stands in the second slot, so a
  // reader of the first slots alone would miss Num Lock.
  m.setModifiers(rows, 2);
  return m;
}

TEST(Keymap, ModifierRowsNameTheLockNumLockAndModeSwitchBits) {
  // The Lock bit has no fixed meaning: the keysym on the key in its row decides whether it acts as
  // Caps Lock or as Shift Lock.
  const x11Keymap caps = smallKeymap(XK_Caps_Lock);
  EXPECT_TRUE(caps.lockIsCaps);
  EXPECT_FALSE(caps.lockIsShift);
  EXPECT_EQ(caps.numLock, mod2);
  EXPECT_EQ(caps.modeSwitch, mod5);
  const x11Keymap shiftLock = smallKeymap(XK_Shift_Lock);
  EXPECT_FALSE(shiftLock.lockIsCaps);
  EXPECT_TRUE(shiftLock.lockIsShift);
}

TEST(Keymap, LookupFollowsTheCoreProtocolRules) {
  struct Case {
    const char* name;
    uint32_t lockSym;
    uint32_t code, state, want;
  };
  // An empty column falls back: code 9 shifted has no second keysym, so 'q' is converted to 'Q',
  // and code 8 has no second group, so mod5 still gives 'a'. On the keypad, Num Lock picks the
  // second column, and Shift or Shift Lock turns that back to the first, while Caps Lock has no
  // say.
  const Case cases[] = {
      {"plain", XK_Caps_Lock, 8, 0, 'a'},
      {"shift", XK_Caps_Lock, 8, shift, 'A'},
      {"caps lock", XK_Caps_Lock, 8, lock, 'A'},
      {"caps lock and shift", XK_Caps_Lock, 8, lock | shift, 'A'},
      {"shift lock", XK_Shift_Lock, 8, lock, 'A'},
      {"lower case only", XK_Caps_Lock, 9, 0, 'q'},
      {"lower case only, shifted", XK_Caps_Lock, 9, shift, 'Q'},
      {"num lock keypad", XK_Caps_Lock, 10, mod2, XK_KP_7},
      {"num lock keypad shifted", XK_Caps_Lock, 10, mod2 | shift, XK_KP_Home},
      {"num lock keypad shift lock", XK_Shift_Lock, 10, mod2 | lock, XK_KP_Home},
      {"num lock keypad caps lock", XK_Caps_Lock, 10, mod2 | lock, XK_KP_7},
      {"keypad without num lock", XK_Caps_Lock, 10, 0, XK_KP_Home},
      {"shift tab", XK_Caps_Lock, 11, shift, XK_ISO_Left_Tab},
      {"group two", XK_Caps_Lock, 12, mod5, 'e'},
      {"group two shifted", XK_Caps_Lock, 12, mod5 | shift, 'E'},
      {"mode switch on a one-group key", XK_Caps_Lock, 8, mod5, 'a'},
      {"below the map", XK_Caps_Lock, 7, 0, 0},
      {"beyond the map", XK_Caps_Lock, 16, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(smallKeymap(c.lockSym).lookup(c.code, c.state), c.want) << c.name;
  }
}

TEST(Keymap, CaseConversionKeysAndRunes) {
  EXPECT_EQ(convertCase('A').lower, uint32_t('a'));
  EXPECT_EQ(convertCase('z').upper, uint32_t('Z'));
  EXPECT_EQ(convertCase(XK_adiaeresis).upper, uint32_t(XK_Adiaeresis));
  // These two signs lie 0x20 apart among the Latin-1 letters, just like a pair of cases, so plain
  // range arithmetic would turn one into the other.
  EXPECT_EQ(convertCase(0xD7).upper, 0xD7u);  // multiplication sign
  EXPECT_EQ(convertCase(0xF7).lower, 0xF7u);  // division sign
  // A keysym of 0x1000000 plus a code point stands for that Unicode character, here 0x41 and 0x61.
  EXPECT_EQ(convertCase(0x1000041).lower, 0x1000061u);
  EXPECT_EQ(convertCase(0x1000061).upper, 0x1000041u);
  EXPECT_EQ(convertCase(0x10003B1).upper, 0x10003B1u);  // only ASCII letters among Unicode keysyms

  struct KeyCase {
    uint32_t sym;
    Key key;
  };
  // The function keys are a run: 0xFFBE is F1, 0xFFC9 is eleven further on and F12, and 0xFFCA
  // just past it gives KeyNone. A keypad digit is no key either, since it arrives as a rune.
  const KeyCase keys[] = {
      {XK_Left, KeyLeft}, {0xFF96, KeyLeft}, {0xFF9B, KeyPageDown}, {XK_Tab, KeyTab}, {XK_ISO_Left_Tab, KeyBacktab},
      {XK_Return, KeyEnter}, {0xFF8D, KeyEnter}, {0xFF1B, KeyEscape}, {0xFF08, KeyBackspace}, {0xFFFF, KeyDelete},
      {0xFF9E, KeyInsert}, {' ', KeySpace}, {0xFFBE, KeyF1}, {XK_F5, Key(KeyF1 + 4)}, {0xFFC9, KeyF12},
      {0xFFCA, KeyNone}, {'a', KeyNone}, {XK_KP_7, KeyNone},
  };
  for (const KeyCase& k : keys) EXPECT_EQ(keysymKey(k.sym), k.key) << std::hex << k.sym;

  struct RuneCase {
    uint32_t sym;
    char32_t rune;
  };
  // The euro sign has two keysyms, an old one and the Unicode form, and both must give the same
  // rune. 0x110FFFF is the last Unicode keysym. Keys without a printable character give 0.
  const RuneCase runes[] = {
      {'a', U'a'},        {'~', U'~'},     {0x7F, 0},         {0xA0, 0xA0},       {XK_adiaeresis, U'ä'},
      {0x10020AC, U'€'},  {0x20AC, U'€'},  {0x1000041, 0},    {0xFF80, U' '},     {0xFFAA, U'*'},
      {0xFFAF, U'/'},     {XK_KP_7, U'7'}, {XK_KP_Home, 0},   {XK_Return, 0},     {0x110FFFF, 0x10FFFF},
  };
  for (const RuneCase& r : runes) EXPECT_EQ(keysymRune(r.sym), r.rune) << std::hex << r.sym;

  // A letter is the lower-case ASCII letter of the key, so 'Z' gives 'z'; digits, accented letters
  // and Unicode keysyms give 0.
  const RuneCase letters[] = {
      {'a', U'a'}, {'Z', U'z'}, {'1', 0}, {XK_adiaeresis, 0}, {0x1000041, 0}, {0x1000061, 0}, {XK_Left, 0},
  };
  for (const RuneCase& l : letters) EXPECT_EQ(keysymLetter(l.sym), l.rune) << std::hex << l.sym;
}

// Keys typed through XTEST into a focused editor window.
class NativeKeys : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before the window is opened.
    if (IsSkipped() || HasFatalFailure()) return;
    w = open(200, 100);
    ASSERT_TRUE(w);
    w->Focus();
    pump(*w);
    log.events.clear();
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that stopped early, when w is still null.
    if (w) w->Close();
  }
  // Presses or releases the key that carries the keysym; which keysym the editor sees still
  // depends on the modifiers held. The assertion leaves only this helper, so after a missing key
  // the test goes on and fails in its later checks.
  void type(uint32_t keysym, bool press) {
    const uint8_t code = host->Keycode(keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << std::hex << keysym;
    host->FakeKey(code, press);
  }
  // Pumps, then returns the logged events of one kind in order, or presses and releases together
  // for EventNone. The log is emptied each time, so a call covers only what came since the last
  // one.
  std::vector<Event> keyEvents(EventKind kind = EventNone) {
    pump(*w);
    std::vector<Event> out;
    for (const Event& e : log.events) {
      if (kind == EventNone ? e.Kind == EventKeyDown || e.Kind == EventKeyUp : e.Kind == kind) out.push_back(e);
    }
    log.events.clear();
    return out;
  }

  std::shared_ptr<Window> w;
};

TEST_F(NativeKeys, LettersWithCapsLockAndShift) {
  type('a', true);
  type('a', false);
  std::vector<Event> ev = keyEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].Kind, EventKeyDown);
  EXPECT_EQ(ev[0].Letter, U'a');
  EXPECT_EQ(ev[0].Rune, U'a');
  EXPECT_EQ(ev[0].Key, KeyNone);
  EXPECT_EQ(ev[1].Kind, EventKeyUp);
  EXPECT_EQ(ev[1].Letter, U'a');

  type(XK_Caps_Lock, true);
  type(XK_Caps_Lock, false);
  // Called for its side effect: the events of switching Caps Lock on are thrown away.
  keyEvents();
  type('a', true);
  type('a', false);
  type(XK_Shift_L, true);
  type('a', true);
  type('a', false);
  type(XK_Shift_L, false);
  // The lock state belongs to the server, not to the window, and would change the keys typed after
  // this test.
  type(XK_Caps_Lock, true);  // caps lock off again
  type(XK_Caps_Lock, false);
  ev = keyEvents(EventKeyDown);  // a, Shift, a, Caps Lock
  ASSERT_EQ(ev.size(), 4u);
  // Caps Lock with Shift still gives 'A', as Caps Lock alone does, and neither changes Letter.
  for (const Event* a : {&ev[0], &ev[2]}) {
    EXPECT_EQ(a->Rune, U'A');
    EXPECT_EQ(a->Letter, U'a');
  }
  EXPECT_EQ(ev[0].Mods, ModCapsLock);
  EXPECT_EQ(ev[2].Mods, ModCapsLock | ModShift);
}

TEST_F(NativeKeys, KeypadWithNumLockAndShift) {
  // Searched by its unshifted keysym. The same code is typed both times, and the modifiers alone
  // make it KP_7 or KP_Home.
  const uint8_t kp7 = host->Keycode(XK_KP_Home);
  ASSERT_NE(kp7, 0);
  type(XK_Num_Lock, true);
  type(XK_Num_Lock, false);
  host->FakeKey(kp7, true);
  host->FakeKey(kp7, false);
  type(XK_Shift_L, true);
  host->FakeKey(kp7, true);
  host->FakeKey(kp7, false);
  type(XK_Shift_L, false);
  type(XK_Num_Lock, true);
  type(XK_Num_Lock, false);
  const std::vector<Event> presses = keyEvents(EventKeyDown);  // Num Lock, 7, Shift, 7, Num Lock
  ASSERT_EQ(presses.size(), 5u);
  EXPECT_EQ(presses[1].Key, KeyNone) << "KP_7";
  EXPECT_EQ(presses[1].Rune, U'7');
  EXPECT_EQ(presses[3].Key, KeyHome) << "KP_Home";
  EXPECT_EQ(presses[3].Rune, 0u);
}

TEST_F(NativeKeys, ControlLettersAndShiftTab) {
  type(XK_Control_L, true);
  type('c', true);
  type('c', false);
  type(XK_Control_L, false);
  type(XK_Shift_L, true);
  type(XK_Tab, true);
  type(XK_Tab, false);
  type(XK_Shift_L, false);
  const std::vector<Event> ev = keyEvents(EventKeyDown);  // Control, c, Shift, Tab
  ASSERT_EQ(ev.size(), 4u);
  const Event& c = ev[1];
  EXPECT_EQ(c.Key, KeyNone);
  EXPECT_EQ(c.Letter, U'c');
  // With Control held the key gives no text, but Letter still names it, so a shortcut can be
  // matched.
  EXPECT_EQ(c.Rune, 0u);
  EXPECT_EQ(c.Mods, ModControl);
  const Event& tab = ev[3];
  EXPECT_EQ(tab.Key, KeyBacktab);
  EXPECT_EQ(tab.Mods, ModShift);
}

TEST_F(NativeKeys, AChangedKeyboardMappingIsReadAgain) {
  const uint8_t code = host->Keycode(XK_F5);
  ASSERT_NE(code, 0);
  xcb_connection_t* c = host->Conn();
  auto* old = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, code, 1), nullptr);
  ASSERT_NE(old, nullptr);
  const int per = old->keysyms_per_keycode;
  // The keysyms lie inside the reply, so they are copied before it is freed.
  std::vector<xcb_keysym_t> saved(xcb_get_keyboard_mapping_keysyms(old), xcb_get_keyboard_mapping_keysyms(old) + per);
  free(old);
  std::vector<xcb_keysym_t> changed(size_t(per), 0);
  changed[0] = 'z';
  xcb_change_keyboard_mapping(c, 1, code, uint8_t(per), changed.data());
  // Sync, then pump: the editor has to take in the notice of the new mapping before the key is
  // pressed.
  host->Sync();
  pump(*w);
  host->FakeKey(code, true);
  host->FakeKey(code, false);
  // Put back before the assertions, so a failed one cannot leave the server with a changed key.
  // The key events were queued ahead of this change, so the editor still looks them up with 'z' in
  // place.
  xcb_change_keyboard_mapping(c, 1, code, uint8_t(per), saved.data());
  host->Sync();
  const std::vector<Event> ev = keyEvents();
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev[0].Letter, U'z');
  EXPECT_EQ(ev[0].Rune, U'z');
}

// The host's windows record what the editor forwards to them.
class NativeForwarding : public NativeTest {
 protected:
  // A host window stack: outer (selects `outerMask`) > inner > the editor.
  void build(uint32_t outerMask, uint32_t innerMask, uint32_t innerNoPropagate = 0) {
    outer = host->CreateWindow(400, 300, 0, outerMask);
    inner = host->CreateWindow(300, 200, 0, innerMask, outer);
    if (innerNoPropagate != 0) {
      xcb_change_window_attributes(host->Conn(), inner, XCB_CW_DONT_PROPAGATE, &innerNoPropagate);
      host->Sync();
    }
    // The editor's parent is inner, so a key it passes on has to climb through inner to reach
    // outer.
    w = open(200, 100, InputKeyboard | InputFocus, inner);
    ASSERT_TRUE(w);
    w->Focus();
    pump(*w);
    log.events.clear();
  }
  void TearDown() override {
    if (w) w->Close();
  }
  // Key events the host's client received within a pump of the editor.
  std::vector<xcb_key_press_event_t> received() {
    pump(*w);
    w->Pump(0);  // the forwarded events are sent
    std::vector<xcb_key_press_event_t> out;
    for (const auto& ev : host->Arrived()) {
      // The top bit marks an event sent by a client, as forwarded ones are; it is masked off to
      // compare the type.
      const uint8_t t = ev->response_type & 0x7F;
      if (t == XCB_KEY_PRESS || t == XCB_KEY_RELEASE) {
        out.push_back(*reinterpret_cast<const xcb_key_press_event_t*>(ev.get()));
      }
    }
    return out;
  }
  // Sends a made-up key event straight to the editor, because a key typed through FakeKey gets its
  // time from the server and these tests need to choose it.
  void sendKey(bool press, uint8_t code, uint32_t time) {
    xcb_key_press_event_t k;
    std::memset(&k, 0, sizeof k);
    k.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    k.detail = code;
    k.time = time;
    k.root = host->Root();
    k.event = xcb_window_t(w->NativeID());
    k.event_x = 5;
    k.event_y = 6;
    k.same_screen = 1;
    host->SendEvent(k.event, k, press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE);
  }

  xcb_window_t outer = 0, inner = 0;
  std::shared_ptr<Window> w;
};

TEST_F(NativeForwarding, AnUnusedKeyGoesToTheNearestHostWindowThatWantsKeys) {
  build(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, 0);
  const uint8_t f5 = host->Keycode(XK_F5);
  host->FakeKey(f5, true);
  host->FakeKey(f5, false);
  const std::vector<xcb_key_press_event_t> got = received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].response_type & 0x7F, XCB_KEY_PRESS);
  EXPECT_EQ(got[1].response_type & 0x7F, XCB_KEY_RELEASE);
  for (const auto& k : got) {
    EXPECT_NE(k.response_type & 0x80, 0) << "forwarded events are synthetic";
    EXPECT_EQ(k.detail, f5);
    // The event field names the window that receives the event and child the next window down
    // towards the editor, so both are rewritten on the way up.
    EXPECT_EQ(k.event, outer);
    EXPECT_EQ(k.child, inner);
  }
  EXPECT_EQ(log.count(EventKeyDown), 1);
  EXPECT_EQ(log.count(EventKeyUp), 1);
}

TEST_F(NativeForwarding, WithoutAWindowThatWantsKeysTheParentGetsThem) {
  build(0, 0);
  const uint8_t f5 = host->Keycode(XK_F5);
  host->FakeKey(f5, true);
  host->FakeKey(f5, false);
  // Sent with no mask, the events reach the client that made the parent.
  const std::vector<xcb_key_press_event_t> got = received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].event, inner);
  EXPECT_EQ(got[0].child, xcb_window_t(w->NativeID()));
}

TEST_F(NativeForwarding, AWindowThatStopsKeyPropagationGetsNothing) {
  // Inner holds back presses only, yet outer must not see the release either: a release goes where
  // its press went.
  build(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, 0, XCB_EVENT_MASK_KEY_PRESS);
  const uint8_t f5 = host->Keycode(XK_F5);
  host->FakeKey(f5, true);
  host->FakeKey(f5, false);
  EXPECT_TRUE(received().empty());
}

TEST_F(NativeForwarding, AUsedKeyIsNotForwardedNorItsRelease) {
  build(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, 0);
  log.answer = true;
  const uint8_t left = host->Keycode(XK_Left);
  host->FakeKey(left, true);
  // The press must be handled while the answer is still true; without this pump both events would
  // meet the later answer.
  pump(*w);
  log.answer = false;  // the release is not the panel's decision
  host->FakeKey(left, false);
  EXPECT_TRUE(received().empty());
  EXPECT_EQ(log.count(EventKeyDown), 1);
  EXPECT_EQ(log.count(EventKeyUp), 1);
}

TEST_F(NativeForwarding, RealKeysAreNeverTakenForEchoes) {
  build(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, 0);
  // Typed faster than the server clock: presses of one key share a time.
  const uint8_t f5 = host->Keycode(XK_F5);
  for (int i = 0; i < 3; ++i) {
    host->FakeKey(f5, true);
    host->FakeKey(f5, false);
  }
  // Three presses and three releases, so an equal key code and time alone must not make an event
  // count as an echo.
  EXPECT_EQ(received().size(), 6u);
  EXPECT_EQ(log.count(EventKeyDown), 3);
  EXPECT_EQ(log.count(EventKeyUp), 3);
}

TEST_F(NativeForwarding, RepeatsFollowThePressAndEchoesAreDropped) {
  build(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, 0);
  const uint8_t f5 = host->Keycode(XK_F5);
  // Press, an auto-repeat pair (release and press at one time), release.
  sendKey(true, f5, 1000);
  sendKey(false, f5, 1100);
  sendKey(true, f5, 1100);
  sendKey(false, f5, 1200);
  std::vector<xcb_key_press_event_t> got = received();
  ASSERT_EQ(got.size(), 4u);
  const uint8_t types[] = {XCB_KEY_PRESS, XCB_KEY_RELEASE, XCB_KEY_PRESS, XCB_KEY_RELEASE};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(got[i].response_type & 0x7F, types[i]) << i;
  // The repeat's press carries the time of the release before it, so the pair can only be told
  // apart by type and order.
  EXPECT_EQ(got[2].time, 1100u);
  EXPECT_EQ(log.count(EventKeyDown), 2);

  // The host hands the forwarded events back: each is dropped once.
  log.events.clear();
  for (const auto& k : got) {
    xcb_key_press_event_t back = k;
    // Only the window is changed back to the editor; key code and time stay as they were
    // forwarded.
    back.event = xcb_window_t(w->NativeID());
    host->SendEvent(back.event, back, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE);
  }
  EXPECT_TRUE(received().empty()) << "an echo was forwarded again";
  EXPECT_TRUE(log.events.empty()) << "an echo reached the handler";
  // The same press once more is a new key event.
  sendKey(true, f5, 1000);
  sendKey(false, f5, 1001);
  EXPECT_EQ(received().size(), 2u);
  EXPECT_EQ(log.count(EventKeyDown), 1);
}

TEST_F(NativeForwarding, HidingTheEditorForgetsHeldKeys) {
  build(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, 0);
  const uint8_t f5 = host->Keycode(XK_F5);
  sendKey(true, f5, 2000);
  EXPECT_EQ(received().size(), 1u);
  // The host hides the window between press and release. The press was forwarded, but the editor
  // drops its held keys, so the later release has no press to follow.
  xcb_unmap_window(host->Conn(), xcb_window_t(w->NativeID()));
  host->Sync();
  pump(*w);
  EXPECT_GE(log.count(EventFocusOut), 1);
  sendKey(false, f5, 2100);  // the release of a key no longer held goes nowhere
  EXPECT_TRUE(received().empty());
}

}  // namespace
}  // namespace pelmor::native
