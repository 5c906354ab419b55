// Inside the toolkit: the clock and the timing of input, the record of the
// last click, and the input operations the widgets call back into.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class panelState;
class widget;

// The panel's clock: double clicks, list dismissal and auto-repeat.
using Clock = std::chrono::steady_clock;

inline constexpr auto doubleClickTime = std::chrono::milliseconds(400);  // inclusive
inline constexpr double doubleClickSlop = 4;                             // logical units on each axis
inline constexpr auto reopenDelay = std::chrono::milliseconds(250);      // a dismissed list stays shut
inline constexpr auto repeatDelay = std::chrono::milliseconds(400);      // number-field auto-repeat
inline constexpr auto repeatInterval = std::chrono::milliseconds(50);
inline constexpr double dragTravel = 200;  // units of vertical travel for a dial's whole range
inline constexpr double dragFine = 10;     // with Shift, ten times that

// The last click, for double-click detection.
struct recordedClick {
  widget* w = nullptr;
  int part = 0;
  double x = 0, y = 0;
  Clock::time_point time;
};

// Input operations the widgets use.

// Opens a text entry on w's value field (nothing when it has no editable one).
void openEntry(panelState& p, widget& w);
// Commits the open entry: the typed value is set unless it is unchanged or
// unreadable.
void applyEntry(panelState& p);
// w's value moved by n steps; nothing when that leaves what it shows.
std::optional<double> stepped(panelState& p, const widget& w, double n);
// The turn of a dial or number field: a one-shot edit of n steps.
bool turnBy(panelState& p, widget& w, double n);

// A left press inside the open entry's field: the caret goes to the
// character boundary nearest to x.
void placeCaret(panelState& p, double x);
// Selects the whole text of the open entry.
void selectAll(panelState& p);
// A key while a text entry is open; every key is used.
bool entryKey(panelState& p, const editorkit::Event& e);
// A clipboard key letter typed with the platform's command modifier.
bool keyEquivalent(panelState& p, const editorkit::Event& e);
// The clipboard's answer: its first line goes into the open entry.
bool clipboardText(panelState& p, const editorkit::Event& e);
// 'a' … 'z' for an ASCII letter in either case, else 0.
char32_t letterOf(char32_t c);

// The file-chooser and held-widget part of the tick; false when the panel
// was detached or re-attached meanwhile.
bool tickInput(panelState& p);

// The Key of a VST3 virtual key code (KeyNone for codes without one).
editorkit::Key hostKey(int16_t code);
// A key forwarded by the host as the window event it stands for.
editorkit::Event hostKeyEvent(editorkit::EditorKey key, bool down);

}  // namespace pelmor::panelkit
