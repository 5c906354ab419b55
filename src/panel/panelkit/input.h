// Inside the toolkit: the state the panel keeps for pointer, keyboard and
// text input, and the input operations the widgets call back into.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class Panel;
class widget;
class choice;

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

// The choice whose list a click elsewhere dismissed, and when.
struct dismissedList {
  choice* of = nullptr;
  Clock::time_point time;
};

// The result of an external file chooser: written once from the chooser's
// side, taken without waiting on the editor thread.
class chosenPath {
 public:
  void Put(std::string path);
  std::optional<std::string> Take();

 private:
  std::mutex mu_;
  std::optional<std::string> path_;
};

// A file chooser started on behalf of a control.
struct fileChooser {
  std::function<void()> kill;  // ends the chooser's process
  std::shared_ptr<chosenPath> result = std::make_shared<chosenPath>();
  std::function<void(const std::string&)> done;  // called with a chosen, non-empty path
  uint64_t attachment = 0;                        // the panel's attachment when it started
};

// Input operations the widgets use.

// Opens a text entry on w's value field (nothing when it has no editable one).
void openEntry(Panel& p, widget& w);
// Commits the open entry: the typed value is set unless it is unchanged or
// unreadable.
void applyEntry(Panel& p);
// Opens c's pop-up list below its box.
void openList(Panel& p, choice& c);
// One auto-repeat step of the held number field.
void nudgeHeld(Panel& p);

// A left press inside the open entry's field: the caret goes to the
// character boundary nearest to x.
void placeCaret(Panel& p, double x);
// Selects the whole text of the open entry.
void selectAll(Panel& p);
// A key while a text entry is open; every key is used.
bool entryKey(Panel& p, const editorkit::Event& e);
// A clipboard key letter typed with the platform's command modifier.
bool keyEquivalent(Panel& p, const editorkit::Event& e);
// The clipboard's answer: its first line goes into the open entry.
bool clipboardText(Panel& p, const editorkit::Event& e);
// 'a' … 'z' for an ASCII letter in either case, else 0.
char32_t letterOf(char32_t c);

// A key while a list is open.
bool listKey(Panel& p, const editorkit::Event& e);
// Closes the list after a click elsewhere, remembering which it was.
void dismissList(Panel& p);

// The file-chooser and auto-repeat part of the tick; false when the panel
// was detached or re-attached meanwhile.
bool tickInput(Panel& p);
// Ends an outstanding file chooser without calling its completion.
void killChooser(Panel& p);

// The Key of a VST3 virtual key code (KeyNone for codes without one).
editorkit::Key hostKey(int16_t code);
// A key forwarded by the host as the window event it stands for.
editorkit::Event hostKeyEvent(editorkit::EditorKey key, bool down);

}  // namespace pelmor::panelkit
