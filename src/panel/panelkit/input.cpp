// Pointer, wheel and keyboard input of a panel, the widgets' own presses,
// turns and Enter actions, and the input half of the tick.
#include <algorithm>
#include <cmath>
#include <optional>

#include "panel/panelkit/state.h"
#include "panel/panelkit/widgets.h"

namespace pelmor::panelkit {
namespace {

using editorkit::Event;

bool held(const Event& e, editorkit::Modifiers m) { return (e.Mods & m) != 0; }

// Whether this press completes a double click on (w, part); records the
// click otherwise. A double click is forgotten, so a third click starts
// afresh.
bool doubled(panelState& p, widget* w, int part, const Event& e) {
  const Clock::time_point now = p.now();
  // Distance is tested on each axis separately and the limit counts as inside: 4 units right and 4
  // down still match, 4.5 on one axis does not.
  const bool same = p.click && p.click->w == w && p.click->part == part &&
                    std::fabs(e.X - p.click->x) <= doubleClickSlop && std::fabs(e.Y - p.click->y) <= doubleClickSlop;
  bool isDouble = false;
  // An event click count of 2 or more decides by itself. Below that the panel's own record does,
  // needing the same widget, part and spot within 400 ms. A press on no widget (w null) is
  // recorded but never makes a double click.
  if (w != nullptr) isDouble = e.Clicks < 2 && same ? now - p.click->time <= doubleClickTime : e.Clicks >= 2;
  if (isDouble) {
    p.click.reset();
    return true;
  }
  p.click = recordedClick{w, part, e.X, e.Y, now};
  return false;
}

bool press(panelState& p, const Event& e) {
  if (p.held() != nullptr) return true;
  // The press carries on after closing the list and acts on the widget under the pointer.
  // dismissList() has noted the time by then, which keeps a press on the same choice from opening
  // its list again at once.
  if (p.list) dismissList(p);
  const auto [w, part] = p.at(e.X, e.Y);
  const bool isDouble = doubled(p, w, part, e);
  if (p.entry) {
    if (w == p.entry->w && part == partField) {
      if (!isDouble) {
        placeCaret(p, e.X);
        return true;
      }
      if (!w->resets(part)) {
        selectAll(p);
        return true;
      }
      p.entry.reset();  // the reset below replaces what was typed
    } else {
      // Committing the entry can end the attachment, so the token is taken before and checked
      // after; once it is dead the press stops here, before the window is used.
      const editorkit::Token at = p.attachment();
      applyEntry(p);
      if (!at.Live()) return true;
    }
  }
  // A press beside the widgets clears the focus, since w is null there. Dropping tabbed keeps
  // widget::space() from acting on a widget that was merely clicked.
  p.focus = w;
  p.tabbed = false;
  p.invalidate();
  if (w == nullptr) return p.layout().BackgroundPress ? p.layout().BackgroundPress(e.X, e.Y) : false;
  const editorkit::Token at = p.attachment();
  p.window()->Focus();
  if (!at.Live()) return true;
  if (isDouble && w->resets(part)) {
    p.set(*w, w->data().snap(w->data().param->DefaultValue));
    return true;
  }
  w->press(p, part, e.X, e.Y);
  return true;
}

void move(panelState& p, const Event& e) {
  widget* w = p.held();
  if (w == nullptr || (e.X == p.lastX && e.Y == p.lastY)) return;
  const double fine = held(e, editorkit::ModShift) ? dragFine : 1;
  // Upward is positive. Just the distance since the last event counts, so pressing Shift in
  // mid-drag changes the speed without a jump: 20 units up move a dial by 20 / 200 = 0.1 of its
  // travel, with Shift by 0.01.
  const double dy = (p.lastY - e.Y) / fine;
  p.lastX = e.X;
  p.lastY = e.Y;
  w->follow(p, e.X, e.Y, dy);
}

// The steps of paging and wheel stepping.
int64_t stepsOf(const base& b) { return b.stops > 0 ? b.stops : b.steps; }

bool wheel(panelState& p, const Event& e) {
  widget* w = p.at(e.X, e.Y).first;
  if (w == nullptr) return false;
  double n = e.WheelY;
  if (n == 0 && held(e, editorkit::ModShift)) n = -e.WheelX;
  if (p.held() != nullptr || p.entry || p.list || n == 0) return true;
  base& b = w->data();
  if (stepsOf(b) > 0) {
    // Fractions of a step are carried over: three events of 0.4 add up to 0.4, 0.8 and 1.2, and
    // the last turns one step and keeps 0.2. trunc() rounds towards zero, so both directions
    // behave alike.
    const double a = b.wheel + n;
    n = std::trunc(a);
    b.wheel = a - n;
  } else if (held(e, editorkit::ModShift)) {
    n /= 10;
  }
  if (n == 0) return true;
  return w->turn(p, n);
}

// Moves the focus to the next enabled widget, or the previous one.
void nextFocus(panelState& p, bool back) {
  const auto& ws = p.widgets();
  const int n = int(ws.size());
  int i = -1;
  for (int k = 0; k < n; ++k) {
    if (ws[size_t(k)].get() == p.focus) i = k;
  }
  // With nothing focused, going back starts from 0 so that n - 1 is tried first, while going
  // forward leads from -1 to 0. The loop tries n places, the current widget last, and leaves the
  // focus alone when none is enabled.
  if (i == -1 && back) i = 0;
  for (int k = 0; k < n; ++k) {
    i = back ? (i - 1 + n) % n : (i + 1) % n;
    if (ws[size_t(i)]->data().enabled()) {
      p.focus = ws[size_t(i)].get();
      p.tabbed = true;
      p.invalidate();
      return;
    }
  }
}

bool key(panelState& p, const Event& e) {
  if (p.held() != nullptr) return false;
  if (p.list) return listKey(p, e);
  const bool tab = e.Key == editorkit::KeyTab || e.Key == editorkit::KeyBackTab;
  // Tab bypasses entryKey() so that it can commit the entry below and then move the focus.
  if (p.entry && !tab) return entryKey(p, e);
  if (held(e, editorkit::ModControl | editorkit::ModAlt | editorkit::ModSuper)) return false;
  if (tab) {
    const editorkit::Token at = p.attachment();
    applyEntry(p);
    if (at.Live()) {
      nextFocus(p, e.Key == editorkit::KeyBackTab || held(e, editorkit::ModShift));
    }
    return true;
  }
  widget* w = p.focus;
  if (w == nullptr || !w->data().enabled()) return false;
  const int64_t steps = stepsOf(w->data());
  const double fine = held(e, editorkit::ModShift) && steps == 0 ? 10 : 1;
  // A page is a tenth of the steps but at least one: 48 steps give 4, 5 steps give 1. Without
  // steps it is a turn of 10.
  const double page = steps <= 0 ? 10 : double(std::max<int64_t>(1, steps / 10));
  const double up = w->sense();  // a choice counts towards its first entry
  switch (e.Key) {
    case editorkit::KeyRight:
      return w->turn(p, up / fine);
    case editorkit::KeyUp:
      return w->turn(p, 1 / fine);
    case editorkit::KeyLeft:
      return w->turn(p, -up / fine);
    case editorkit::KeyDown:
      return w->turn(p, -1 / fine);
    case editorkit::KeyPageUp:
      return w->turn(p, page);
    case editorkit::KeyPageDown:
      return w->turn(p, -page);
    case editorkit::KeyHome:
    case editorkit::KeyEnd: {
      const std::optional<double> v = w->extreme(e.Key == editorkit::KeyEnd);
      if (!v) return false;
      p.set(*w, *v);
      return true;
    }
    case editorkit::KeyEnter:
      w->enter(p);
      return true;
    case editorkit::KeySpace:
      return w->space(p);
    default:
      return e.Rune == U' ' && p.tabbed && !w->field().second;
  }
}

}  // namespace

std::optional<double> stepped(panelState& p, const widget& w, double n) {
  const base& b = w.data();
  const double v = p.value(w);
  const double to = b.moved(v, n);
  if (to == b.snap(v)) return std::nullopt;
  return to;
}

bool turnBy(panelState& p, widget& w, double n) {
  // The answer is true even when nothing moved, so a wheel or key at the end of the range still
  // counts as used.
  if (const std::optional<double> to = stepped(p, w, n)) p.set(w, *to);
  return true;
}

bool panelState::Event(const editorkit::Event& e) {
  if (!Attached()) return false;
  // layout_.Input sees events before the widgets do. While a widget is held it gets just key
  // releases and focus loss, so it cannot take the motion or button release that the drag needs.
  if (layout_.Input &&
      (held_ == nullptr || e.Kind == editorkit::EventKeyUp || e.Kind == editorkit::EventFocusOut)) {
    const editorkit::Token at = attachment_;
    if (layout_.Input->Event(*window_, e)) {
      if (e.Kind == editorkit::EventButtonDown && at.Live()) {
        focus = nullptr;
        tabbed = false;
        invalidate();
      }
      return true;
    }
    if (!at.Live()) return false;
  }
  switch (e.Kind) {
    case editorkit::EventButtonDown:
      return e.Button == editorkit::ButtonLeft && press(*this, e);
    case editorkit::EventButtonUp: {
      if (e.Button != editorkit::ButtonLeft || held_ == nullptr) return false;
      widget* w = held_;
      // release() clears held_, which is why w is kept aside; the edit and the capture are
      // finished by the time released() runs.
      release();
      w->released(e.X, e.Y);
      return true;
    }
    case editorkit::EventMotion: {
      const bool holding = held_ != nullptr;
      move(*this, e);
      return holding;
    }
    case editorkit::EventWheel:
      return wheel(*this, e);
    case editorkit::EventKeyDown:
      return key(*this, e);
    case editorkit::EventFocusOut:
      release();
      closeList();
      focus = nullptr;
      tabbed = false;
      // Losing the focus commits the typed text, whereas Detach() discards it.
      applyEntry(*this);
      invalidate();
      return false;
    case editorkit::EventCaptureLost:
      release();
      return false;
    case editorkit::EventClipboardText:
      return clipboardText(*this, e);
    case editorkit::EventKeyEquivalent:
      return keyEquivalent(*this, e);
    default:
      return false;
  }
}

// The widgets' presses, turns and Enter actions, and what the kinds share.

bool widget::resets(int) const { return false; }

void widget::follow(panelState&, double, double, double) {}

void widget::released(double, double) {}

void widget::heldTick(panelState&) {}

// Space flips a switch or presses a button only after Tab brought the
// focus there.
bool widget::space(panelState& p) {
  if (!p.tabbed || field().second) return false;
  enter(p);
  return true;
}

void dial::enter(panelState& p) { openEntry(p, *this); }

void dial::press(panelState& p, int part, double px, double py) {
  if (part == partField) {
    openEntry(p, *this);
    return;
  }
  if (!p.hold(*this)) return;
  // raw keeps the unsnapped position, so small movements add up even when each alone is less than
  // a step.
  p.raw = place(param::ClampNormalized(p.value(*this)));
  p.lastX = px;
  p.lastY = py;
}

bool dial::turn(panelState& p, double n) { return turnBy(p, *this, n); }

void dial::follow(panelState& p, double, double, double dy) {
  if (dy == 0) return;
  const double old = b_.snap(at(p.raw));
  // Clamping drops any overshoot, so turning back takes effect at once instead of first undoing
  // the excess.
  p.raw = std::clamp(p.raw + dy / dragTravel, 0.0, 1.0);
  // A drag must not count as the first click of a double click.
  p.click.reset();
  const double now = b_.snap(at(p.raw));
  if (now != old) p.change(now);
}

void toggle::enter(panelState& p) { p.set(*this, 1 - b_.snap(p.value(*this))); }

void toggle::press(panelState& p, int, double, double) { enter(p); }

bool toggle::turn(panelState&, double) { return false; }

// The input half of the tick.

bool tickInput(panelState& p) {
  if (!pollChooser(p)) return false;
  if (widget* w = p.held()) w->heldTick(p);
  return true;
}

}  // namespace pelmor::panelkit
