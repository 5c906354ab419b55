/*
 * Turns X key codes into keysyms, and keysyms into the key, letter and character of an Event, then
 * passes keys the editor did not use on to the host. loadKeymap fills the table that lookup reads.
 * keyEvent first drops echoes of its own forwarded events, then asks the handler, and for an
 * unused press finds a host window with keyTarget and sends a copy with forwardKey. The decision
 * made at the first press is kept in keys.held, so repeats and the release follow it.
 */
#include "ui/native/x11/keyboard.h"

#include <algorithm>
#include <cstring>

#include "ui/native/x11/display.h"
#include "ui/native/x11/window.h"
#include "ui/native/x11/xcb.h"

namespace pelmor::native {
namespace {

enum : uint32_t {
  symCapsLock = 0xFFE5,
  symShiftLock = 0xFFE6,
  symNumLock = 0xFF7F,
  symModeSwitch = 0xFF7E,
  symKeypadFirst = 0xFF80,
  symKeypadLast = 0xFFBD,
  unicodeBase = 0x1000000,
};

struct keyName {
  uint32_t sym;
  Key key;
};

// Most keys appear twice, once for the main keysym and once for its keypad twin, such as 0xFF51
// and 0xFF96 for left.
constexpr keyName keyNames[] = {
    {0xFF51, KeyLeft},     {0xFF96, KeyLeft},     {0xFF53, KeyRight},    {0xFF98, KeyRight},
    {0xFF52, KeyUp},       {0xFF97, KeyUp},       {0xFF54, KeyDown},     {0xFF99, KeyDown},
    {0xFF50, KeyHome},     {0xFF95, KeyHome},     {0xFF57, KeyEnd},      {0xFF9C, KeyEnd},
    {0xFF55, KeyPageUp},   {0xFF9A, KeyPageUp},   {0xFF56, KeyPageDown}, {0xFF9B, KeyPageDown},
    {0xFF09, KeyTab},      {0xFE20, KeyBacktab},  {0xFF0D, KeyEnter},    {0xFF8D, KeyEnter},
    {0xFF1B, KeyEscape},   {0xFF08, KeyBackspace}, {0xFFFF, KeyDelete},  {0xFF9F, KeyDelete},
    {0xFF63, KeyInsert},   {0xFF9E, KeyInsert},   {0x0020, KeySpace},
};

constexpr uint32_t symF1 = 0xFFBE;

// 0xD7 and 0xF7 are the multiplication and division signs, which sit among the letters but have no
// case. 0xDF and 0xFF are left out of both ranges because no partner lies 32 away.
bool upperLatin(uint32_t s) { return (s >= 'A' && s <= 'Z') || (s >= 0xC0 && s <= 0xDE && s != 0xD7); }
bool lowerLatin(uint32_t s) { return (s >= 'a' && s <= 'z') || (s >= 0xE0 && s <= 0xFE && s != 0xF7); }

}  // namespace

// The table is one flat run of perCode keysyms per key code. With minKeycode 8 and perCode 7, code
// 38 in column 1 is entry 30 * 7 + 1 = 211. Anything outside the table gives 0, which is X's
// NoSymbol.
uint32_t x11Keymap::symbol(uint32_t code, int column) const {
  if (code < minKeycode || column < 0 || column >= perCode) return 0;
  const size_t i = size_t(code - minKeycode) * size_t(perCode) + size_t(column);
  return i < syms.size() ? syms[i] : 0;
}

// Needs minKeycode, perCode and syms to be filled in already, because it looks up the keysyms of
// each modifier key.
void x11Keymap::setModifiers(const uint8_t* rows, int perRow) {
  numLock = 0;
  modeSwitch = 0;
  lockIsCaps = false;
  lockIsShift = false;
  for (int row = 0; row < 8; ++row) {
    // Shift and Control have fixed meanings, so only Lock and Mod1 to Mod5 are searched.
    if (row == 0 || row == 2) continue;
    for (int i = 0; i < perRow; ++i) {
      const uint8_t code = rows[row * perRow + i];
      // Key code 0 marks an unused slot in the row.
      if (code == 0) continue;
      for (int col = 0; col < perCode; ++col) {
        const uint32_t s = symbol(code, col);
        if (row == 1) {
          if (s == symCapsLock) lockIsCaps = true;
          if (s == symShiftLock) lockIsShift = true;
        } else {
          // Row numbers match the bit positions of the X state mask: Num_Lock in row 4, which is
          // Mod2, gives 0x10.
          if (s == symNumLock) numLock = uint16_t(1u << row);
          if (s == symModeSwitch) modeSwitch = uint16_t(1u << row);
        }
      }
    }
  }
}

uint32_t x11Keymap::lookup(uint32_t code, uint32_t state) const {
  int col = 0;
  // Mode_switch selects the second pair of columns, but only for keys that have a symbol there;
  // others keep their first pair.
  if (modeSwitch != 0 && (state & modeSwitch) != 0 && (symbol(code, 2) != 0 || symbol(code, 3) != 0)) col = 2;
  uint32_t lower = symbol(code, col);
  uint32_t upper = symbol(code, col + 1);
  // A key listed with a single keysym gets its shifted form from the case rules: 'a' alone becomes
  // 'a' and 'A', while a keysym without case serves for both.
  if (upper == 0) {
    const uint32_t s = lower;
    const caseForms c = convertCase(s);
    lower = c.lower;
    upper = c.lower == c.upper ? s : c.upper;
  }
  const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
  const bool lock = (state & XCB_MOD_MASK_LOCK) != 0;
  // With Num Lock on, Shift works in reverse on the keypad: a key with 0xFF95 (Home) and 0xFFB7
  // (7) gives 7 when plain and Home when shifted.
  if (numLock != 0 && (state & numLock) != 0 && upper >= symKeypadFirst && upper <= symKeypadLast) {
    return shift || (lock && lockIsShift) ? lower : upper;
  }
  if (!shift && !lock) return lower;
  if (!shift) {
    // Caps Lock changes letters only, so '1' stays '1'; Shift Lock would pick the second column,
    // such as '!'. If both are mapped to Lock, Caps Lock wins.
    if (lockIsCaps) return convertCase(lower).upper;
    return lockIsShift ? upper : lower;
  }
  if (!lock) return upper;
  return lockIsCaps ? convertCase(upper).upper : upper;
}

core::Error loadKeymap(xcb_connection_t* conn, x11Keymap& out) {
  const xcb_setup_t* setup = xcb_get_setup(conn);
  const uint8_t first = setup->min_keycode;
  const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
  // Both requests are sent before either reply is awaited, so the two share one round trip.
  auto kc = xcb_get_keyboard_mapping(conn, first, count);
  auto mc = xcb_get_modifier_mapping(conn);
  xcb_generic_error_t* kerr = nullptr;
  xcb_generic_error_t* merr = nullptr;
  owned<xcb_get_keyboard_mapping_reply_t> km(xcb_get_keyboard_mapping_reply(conn, kc, &kerr));
  owned<xcb_get_modifier_mapping_reply_t> mm(xcb_get_modifier_mapping_reply(conn, mc, &merr));
  owned<xcb_generic_error_t> kerrOwned(kerr), merrOwned(merr);
  if (!km) return requestError("get keyboard mapping", kerr);
  if (!mm) return requestError("get modifier mapping", merr);
  x11Keymap map;
  map.minKeycode = first;
  map.perCode = km->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(km.get());
  map.syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(km.get()));
  map.setModifiers(xcb_get_modifier_mapping_keycodes(mm.get()), mm->keycodes_per_modifier);
  // Written only after both replies succeeded, so the caller's map is untouched on failure.
  out = std::move(map);
  return {};
}

// Unicode keysyms keep their offset and are converted only for A to Z, so 0x1000061 pairs with
// 0x1000041. A keysym without case returns itself twice.
caseForms convertCase(uint32_t s) {
  if (s >= unicodeBase) {
    const uint32_t u = s - unicodeBase;
    return {u >= 'A' && u <= 'Z' ? s + 32 : s, u >= 'a' && u <= 'z' ? s - 32 : s};
  }
  if (upperLatin(s)) return {s + 32, s};
  if (lowerLatin(s)) return {s, s - 32};
  return {s, s};
}

Key keysymKey(uint32_t s) {
  for (const keyName& k : keyNames) {
    if (k.sym == s) return k.key;
  }
  // The twelve function keys are consecutive: 0xFFC2 is four past 0xFFBE and so gives KeyF1 + 4.
  if (s >= symF1 && s < symF1 + 12) return Key(KeyF1 + (s - symF1));
  return KeyNone;
}

char32_t keysymRune(uint32_t s) {
  // Latin-1 keysyms equal their code points, while Unicode keysyms carry an offset to be removed.
  // The euro sign and the keypad's characters need rules of their own, so 0xFFB7 gives '7'. Keys
  // that type nothing, such as Enter, give 0.
  if ((s >= 0x20 && s <= 0x7E) || (s >= 0xA0 && s <= 0xFF)) return s;
  if (s >= 0x1000100 && s <= 0x110FFFF) return s - unicodeBase;
  if (s == 0x20AC) return 0x20AC;
  if (s == 0xFF80) return ' ';
  if (s >= 0xFFAA && s <= 0xFFAF) return U"*+,-./"[s - 0xFFAA];
  if (s >= 0xFFB0 && s <= 0xFFB9) return '0' + (s - 0xFFB0);
  return 0;
}

char32_t keysymLetter(uint32_t s) {
  const uint32_t lower = convertCase(s).lower;
  return lower >= 'a' && lower <= 'z' ? char32_t(lower) : 0;
}

void x11Display::keyEvent(x11Window& xw, const xcb_key_press_event_t& k, bool press) {
  const x11KeyID id{press, k.detail, k.time};
  // Copies of forwarded events come back sent by a client; real key events
  // with the same code and time (fast synthetic typing) are never echoes.
  const bool synthetic = (k.response_type & 0x80) != 0;
  auto echo = synthetic ? std::find(keys.echoes.begin(), keys.echoes.end(), id) : keys.echoes.end();
  if (echo != keys.echoes.end()) {
    // One echo cancels one record, so a later synthetic event with the same identity is handled
    // normally.
    keys.echoes.erase(echo);
    return;
  }

  const uint32_t sym = keymap.lookup(k.detail, k.state);
  Event ev;
  ev.Kind = press ? EventKeyDown : EventKeyUp;
  ev.Key = keysymKey(sym);
  ev.Mods = stateMods(k.state);
  ev.Letter = keysymLetter(sym);
  // With Control held no text is reported, but Letter is still set, so a handler can recognise
  // shortcuts.
  if ((k.state & XCB_MOD_MASK_CONTROL) == 0) ev.Rune = keysymRune(sym);

  // A pop-up's handler may drop the pop-up: read nothing of it afterwards.
  const bool isPopup = xw.popup;
  const bool used = xw.emit(ev);

  const x11KeyID prev = keys.last;
  keys.last = id;
  // The pop-up test comes first so that xw, which may be gone by then, is not read for a pop-up.
  const bool forwards = !isPopup && !xw.dead && !xw.closed() && !broken();

  x11HeldKey& held = keys.held[k.detail];
  if (press) {
    // Auto-repeat arrives as a release and a press with the same time. A release and press both at
    // 1500 continue the earlier press and keep its forwarding choice and target. Time 0 is
    // excluded because it cannot tell two events apart.
    const bool repeatPair = !prev.press && prev.code == k.detail && prev.time == k.time && k.time != 0;
    if (!held.down && !repeatPair) {
      held = x11HeldKey{};
      held.forwarded = !used && !isPopup;
      if (held.forwarded && forwards) {
        const x11HeldKey t = keyTarget(xw);
        held.target = t.target;
        held.child = t.child;
        held.mask = t.mask;
      }
    }
    held.down = true;
    if (held.forwarded && forwards) forwardKey(xw, k, true, held);
  } else {
    // Sent only if the press was chosen for forwarding and is still down, so a release whose press
    // the editor used stays here.
    if (held.forwarded && held.down && forwards) forwardKey(xw, k, false, held);
    held.down = false;
  }
}

// Climbs from the editor's window towards the root, as the server does when a key event
// propagates, and stops at the first ancestor where some client selects key presses. If that is
// the grandparent, the parent becomes the reported child. An empty result means the key is not
// forwarded.
x11HeldKey x11Display::keyTarget(x11Window& xw) {
  x11HeldKey out;
  xcb_window_t cur = xw.xid;
  xcb_window_t first = 0;
  for (int depth = 0; depth < 64; ++depth) {
    owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn, xcb_query_tree(conn, cur), nullptr));
    if (!tree) return {};
    const xcb_window_t parent = tree->parent;
    if (first == 0) first = parent;
    if (parent == 0 || parent == tree->root) {
      // No ancestor selected key presses, so the direct parent is used with mask 0, which makes
      // the server deliver to the client that created it. A parent that is the root itself is not
      // used.
      if (first == 0 || first == tree->root) return {};
      out.target = first;
      out.child = xw.xid;
      out.mask = 0;
      return out;
    }
    owned<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, parent), nullptr));
    if (!attrs) return {};
    if (attrs->all_event_masks & XCB_EVENT_MASK_KEY_PRESS) {
      out.target = parent;
      out.child = cur;
      out.mask = XCB_EVENT_MASK_KEY_PRESS;
      return out;
    }
    // This ancestor blocks key presses from going further up, so the search ends without a target.
    if (attrs->do_not_propagate_mask & XCB_EVENT_MASK_KEY_PRESS) return {};
    cur = parent;
  }
  return {};
}

void x11Display::forwardKey(x11Window& xw, const xcb_key_press_event_t& k, bool press, const x11HeldKey& held) {
  if (held.target == 0) return;
  // The event position is relative to the editor's window and must be converted for the target;
  // the root position stays valid as it is.
  owned<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
      conn, xcb_translate_coordinates(conn, xw.xid, held.target, k.event_x, k.event_y), nullptr));
  if (!at) return;
  xcb_key_press_event_t out;
  std::memset(&out, 0, sizeof out);
  out.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
  out.detail = k.detail;
  out.sequence = k.sequence;
  out.time = k.time;
  out.root = k.root;
  out.event = held.target;
  out.child = held.child;
  out.root_x = k.root_x;
  out.root_y = k.root_y;
  out.event_x = at->dst_x;
  out.event_y = at->dst_y;
  out.state = k.state;
  out.same_screen = k.same_screen;
  // A release needs its own mask to reach clients that selected releases; mask 0 stays 0 to keep
  // addressing the window's creator.
  const uint32_t mask = press ? held.mask : (held.mask != 0 ? XCB_EVENT_MASK_KEY_RELEASE : 0);
  xcb_send_event(conn, 0, held.target, mask, reinterpret_cast<const char*>(&out));
  xcb_flush(conn);
  // Remembered so that keyEvent can drop the copy if the host sends it back. At eight entries the
  // oldest gives way, since echoes that do not return would otherwise pile up.
  if (keys.echoes.size() >= x11Keys::maxEchoes) keys.echoes.pop_front();
  keys.echoes.push_back(x11KeyID{press, k.detail, k.time});
}

}  // namespace pelmor::native
