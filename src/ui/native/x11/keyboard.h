// The server's keyboard map read by the core-protocol rules (no XKB), keysym
// choice under a modifier state, and the key state that forwards unused key
// presses to the host.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/error.h"
#include "ui/native/event.h"

namespace pelmor::native {

struct x11Keymap {
  uint8_t minKeycode = 0;
  int perCode = 0;  // keysyms per key code
  std::vector<uint32_t> syms;
  uint16_t numLock = 0;     // modifier bit of the row holding Num_Lock
  uint16_t modeSwitch = 0;  // modifier bit of the row holding Mode_switch
  bool lockIsCaps = false;
  bool lockIsShift = false;

  uint32_t symbol(uint32_t code, int column) const;
  // Derives numLock, modeSwitch, lockIsCaps and lockIsShift from the eight
  // modifier rows (Shift, Lock, Control, Mod1 … Mod5), `perRow` codes each.
  void setModifiers(const uint8_t* rows, int perRow);
  // The keysym of a key code under an X modifier state.
  uint32_t lookup(uint32_t code, uint32_t state) const;
};

// Reads the keyboard and modifier mapping of the server.
core::Error loadKeymap(xcb_connection_t* conn, x11Keymap& out);

struct caseForms {
  uint32_t lower;
  uint32_t upper;
};
caseForms convertCase(uint32_t keysym);
Key keysymKey(uint32_t keysym);
char32_t keysymRune(uint32_t keysym);
// 'a' … 'z' for the keysym of a Latin letter in either case, else 0.
char32_t keysymLetter(uint32_t keysym);

// Modifiers and held pointer buttons of an X state mask.
Modifiers stateMods(uint32_t state);
ButtonMask stateButtons(uint32_t state);

struct x11HeldKey {
  bool forwarded = false;  // this press goes to the host
  bool down = false;
  xcb_window_t target = 0;  // host window receiving forwarded events
  xcb_window_t child = 0;   // reported as the event's child
  uint32_t mask = 0;        // event mask of the send (KeyPress or none)
};

struct x11KeyID {
  bool press = false;
  uint8_t code = 0;
  uint32_t time = 0;
  friend bool operator==(const x11KeyID&, const x11KeyID&) = default;
};

// Per-connection key state.
struct x11Keys {
  std::array<x11HeldKey, 256> held{};
  x11KeyID last;
  std::deque<x11KeyID> echoes;  // at most maxEchoes events forwarded to the host
  static constexpr size_t maxEchoes = 8;

  void reset() {
    held = {};
    last = {};
    echoes.clear();
  }
};

}  // namespace pelmor::native
