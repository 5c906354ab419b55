// The one event record a native window hands to its handler: pointer, wheel,
// keyboard, focus, lifecycle and clipboard events in window pixels, already
// translated from the platform's codes (no key symbols, key codes or state
// masks leave this module).
#pragma once

#include <cstdint>
#include <string>

namespace pelmor::native {

enum EventKind : uint8_t {
  EventNone = 0,
  EventExpose = 1,         // the stored frame was copied to the window again
  EventButtonDown = 2,
  EventButtonUp = 3,
  EventMotion = 4,
  EventEnter = 5,
  EventLeave = 6,
  EventWheel = 7,
  EventKeyDown = 8,
  EventKeyUp = 9,
  EventFocusIn = 10,
  EventFocusOut = 11,
  EventCaptureLost = 12,   // not produced by the X11 window; receivers end drags
  EventClose = 13,         // the window (or its parent) was destroyed, or the display went away
  EventClipboardText = 14, // the answer to RequestClipboardText
  EventRepaint = 15,       // not produced by the X11 window; receivers repaint
  EventKeyEquivalent = 16, // not produced by the X11 window
};

enum Button : uint8_t {
  ButtonNone = 0,
  ButtonLeft = 1,
  ButtonMiddle = 2,
  ButtonRight = 3,
  ButtonBack = 4,
  ButtonForward = 5,
};

// Bit 1 << Button for each of left, middle and right that is held.
using ButtonMask = uint8_t;

// Modifier keys held (bit set).
using Modifiers = uint8_t;
inline constexpr Modifiers ModShift = 1;
inline constexpr Modifiers ModControl = 2;
inline constexpr Modifiers ModAlt = 4;
inline constexpr Modifiers ModSuper = 8;
inline constexpr Modifiers ModCapsLock = 16;

// Special keys; KeyNone for every key that is not one of them.
enum Key : uint8_t {
  KeyNone = 0,
  KeyLeft = 1,
  KeyRight = 2,
  KeyUp = 3,
  KeyDown = 4,
  KeyHome = 5,
  KeyEnd = 6,
  KeyPageUp = 7,
  KeyPageDown = 8,
  KeyTab = 9,
  KeyBacktab = 10,
  KeyEnter = 11,
  KeyEscape = 12,
  KeyBackspace = 13,
  KeyDelete = 14,
  KeyInsert = 15,
  KeySpace = 16,
  KeyF1 = 17,  // KeyF1 + n - 1 for Fn, n = 1 … 12
  KeyF12 = 28,
};

// What a window asks for. Zero: pointer buttons only; any other value: full
// keyboard, pointer, crossing and focus input.
using InputMask = uint8_t;
inline constexpr InputMask InputPointer = 1;
inline constexpr InputMask InputKeyboard = 2;
inline constexpr InputMask InputFocus = 4;

struct Event {
  EventKind Kind = EventNone;
  double X = 0;  // pointer position in window pixels
  double Y = 0;
  native::Button Button = ButtonNone;
  ButtonMask Buttons = 0;
  Modifiers Mods = 0;
  int Clicks = 0;  // 1 for events made from X button events, else 0
  double WheelX = 0;
  double WheelY = 0;
  bool Precise = false;  // always false on X11
  native::Key Key = KeyNone;
  char32_t Rune = 0;     // the character typed, 0 if none (always 0 while Control is held)
  char32_t Letter = 0;   // the key's letter lowered to 'a' … 'z', 0 for any other key
  bool Repeat = false;   // always false on X11
  std::string Text;      // clipboard text
  bool Ok = false;       // Text is valid
};

}  // namespace pelmor::native
