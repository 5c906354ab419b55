// The editor kit's own events: what content hears from its window and from
// the host, positions in the content's logical units, keys by the toolkit's
// names and the characters they type. Nothing of the platform's key codes
// reaches content.
#pragma once

#include <cstdint>
#include <string>

namespace pelmor::editorkit {

enum EventKind : uint8_t {
  EventNone = 0,
  EventExpose = 1,  // the window shows its last frame again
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
  EventCaptureLost = 12,    // receivers end drags
  EventClose = 13,          // the window is gone; the view detaches after this event
  EventClipboardText = 14,  // the answer to Kit::RequestClipboardText
  EventRepaint = 15,        // receivers repaint
  EventKeyEquivalent = 16,  // a key typed with the platform's command modifier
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
  KeyBackTab = 10,  // Shift+Tab as one key
  KeyEnter = 11,    // Return and keypad Enter
  KeyEscape = 12,
  KeyBackspace = 13,
  KeyDelete = 14,
  KeyInsert = 15,
  KeySpace = 16,
  KeyF1 = 17,  // KeyF1 + n - 1 for Fn, n = 1 … 12
  KeyF12 = 28,
};

struct Event {
  EventKind Kind = EventNone;
  double X = 0;  // pointer position in logical units
  double Y = 0;
  editorkit::Button Button = ButtonNone;
  ButtonMask Buttons = 0;
  Modifiers Mods = 0;
  int Clicks = 0;  // 1 for events of a button press, release or wheel step, else 0
  double WheelX = 0;
  double WheelY = 0;
  bool Precise = false;  // wheel steps of a precise device
  editorkit::Key Key = KeyNone;
  char32_t Rune = 0;    // the character typed, 0 if none (always 0 while Control is held)
  char32_t Letter = 0;  // the key's letter lowered to 'a' … 'z', 0 for any other key
  bool Repeat = false;  // a key's automatic repeat
  std::string Text;     // clipboard text
  bool Ok = false;      // Text is valid
};

}  // namespace pelmor::editorkit
