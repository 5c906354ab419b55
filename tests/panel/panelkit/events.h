// Window events as the editor kit hands them to a panel (positions in
// logical units), and a clock that the test moves by hand.
#pragma once

#include <chrono>
#include <string>

#include "panel/panelkit/state.h"

namespace pelmor::panelkit::testing {

using editorkit::Event;
using editorkit::Modifiers;

inline Event Pointer(editorkit::EventKind kind, double x, double y, Modifiers mods = 0) {
  Event e;
  e.Kind = kind;
  e.X = x;
  e.Y = y;
  e.Mods = mods;
  if (kind == editorkit::EventButtonDown || kind == editorkit::EventButtonUp) {
    e.Button = editorkit::ButtonLeft;
    e.Clicks = 1;
  }
  return e;
}
inline Event Press(double x, double y, Modifiers mods = 0) { return Pointer(editorkit::EventButtonDown, x, y, mods); }
inline Event Release(double x, double y) { return Pointer(editorkit::EventButtonUp, x, y); }
inline Event Motion(double x, double y, Modifiers mods = 0) { return Pointer(editorkit::EventMotion, x, y, mods); }
inline Event Wheel(double x, double y, double dy, double dx = 0, Modifiers mods = 0) {
  Event e = Pointer(editorkit::EventWheel, x, y, mods);
  e.WheelY = dy;
  e.WheelX = dx;
  return e;
}
// A key as the window reports it: with Control held there is no rune, and
// the key of an ASCII letter has that letter, lowered.
inline Event Stroke(editorkit::Key key, char32_t rune = 0, Modifiers mods = 0) {
  Event e;
  e.Kind = editorkit::EventKeyDown;
  e.Key = key;
  e.Mods = mods;
  if (rune >= U'a' && rune <= U'z') e.Letter = rune;
  if (rune >= U'A' && rune <= U'Z') e.Letter = rune - U'A' + U'a';
  e.Rune = (mods & editorkit::ModControl) != 0 ? 0 : rune;
  return e;
}
inline Event Typed(char32_t rune, Modifiers mods = 0) {
  return Stroke(rune == U' ' ? editorkit::KeySpace : editorkit::KeyNone, rune, mods);
}
inline Event Simple(editorkit::EventKind kind) {
  Event e;
  e.Kind = kind;
  return e;
}
inline Event Pasted(std::string text, bool ok = true) {
  Event e = Simple(editorkit::EventClipboardText);
  e.Text = std::move(text);
  e.Ok = ok;
  return e;
}

// The panel's clock, moved by the test.
struct ManualClock {
  Clock::time_point t = Clock::time_point() + std::chrono::hours(1);
  void Use(panelState& p) {
    p.now = [this] { return t; };
  }
  void Advance(std::chrono::milliseconds d) { t += d; }
};

}  // namespace pelmor::panelkit::testing
