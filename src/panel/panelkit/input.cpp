// Pointer, wheel and keyboard input of a panel, the widgets' own presses,
// turns and Enter actions, and the input half of the tick.
#include <algorithm>
#include <cmath>
#include <optional>

#include "panel/panelkit/panel.h"
#include "panel/panelkit/widgets.h"

namespace pelmor::panelkit {
namespace {

using editorkit::Event;

bool held(const Event& e, editorkit::Modifiers m) { return (e.Mods & m) != 0; }

// Whether this press completes a double click on (w, part); records the
// click otherwise. A double click is forgotten, so a third click starts
// afresh.
bool doubled(Panel& p, widget* w, int part, const Event& e) {
  const Clock::time_point now = p.now();
  const bool same = p.click && p.click->w == w && p.click->part == part &&
                    std::fabs(e.X - p.click->x) <= doubleClickSlop && std::fabs(e.Y - p.click->y) <= doubleClickSlop;
  bool isDouble = false;
  if (w != nullptr) isDouble = e.Clicks < 2 && same ? now - p.click->time <= doubleClickTime : e.Clicks >= 2;
  if (isDouble) {
    p.click.reset();
    return true;
  }
  p.click = recordedClick{w, part, e.X, e.Y, now};
  return false;
}

// A double click on (w, part) resets the value: a dial's knob, a number
// field's text.
bool resets(const widget* w, int part) {
  return (dynamic_cast<const dial*>(w) != nullptr && part == partBody) ||
         (dynamic_cast<const numberField*>(w) != nullptr && part == partField);
}

bool press(Panel& p, const Event& e) {
  if (p.held() != nullptr) return true;
  if (p.list) dismissList(p);
  const auto [w, part] = p.at(e.X, e.Y);
  const bool isDouble = doubled(p, w, part, e);
  if (p.entry) {
    if (w == p.entry->w && part == partField) {
      if (!isDouble) {
        placeCaret(p, e.X);
        return true;
      }
      if (!resets(w, part)) {
        selectAll(p);
        return true;
      }
      p.entry.reset();  // the reset below replaces what was typed
    } else {
      const uint64_t at = p.attachment();
      applyEntry(p);
      if (!p.attachedAs(at)) return true;
    }
  }
  p.focus = w;
  p.tabbed = false;
  p.invalidate();
  if (w == nullptr) return p.layout().BackgroundPress ? p.layout().BackgroundPress(e.X, e.Y) : false;
  const uint64_t at = p.attachment();
  p.window()->Focus();
  if (!p.attachedAs(at)) return true;
  if (isDouble && resets(w, part)) {
    p.set(*w, w->data().snap(w->data().param->DefaultValue));
    return true;
  }
  w->press(p, part, e.X, e.Y);
  return true;
}

void move(Panel& p, const Event& e) {
  widget* w = p.held();
  if (w == nullptr || (e.X == p.lastX && e.Y == p.lastY)) return;
  const double fine = held(e, editorkit::ModShift) ? dragFine : 1;
  const double dy = (p.lastY - e.Y) / fine;
  p.lastX = e.X;
  p.lastY = e.Y;
  if (auto* d = dynamic_cast<dial*>(w)) {
    if (dy == 0) return;
    const base& b = d->data();
    const double old = b.snap(d->at(p.raw));
    p.raw = std::clamp(p.raw + dy / dragTravel, 0.0, 1.0);
    p.click.reset();
    const double now = b.snap(d->at(p.raw));
    if (now != old) p.change(now);
  } else if (auto* b = dynamic_cast<button*>(w)) {
    const bool inside = b->box.inside(e.X, e.Y);
    if (inside != b->down) {
      b->down = inside;
      p.invalidate();
    }
  }
}

// The steps of paging and wheel stepping.
int64_t stepsOf(const base& b) { return b.stops > 0 ? b.stops : b.steps; }

bool wheel(Panel& p, const Event& e) {
  widget* w = p.at(e.X, e.Y).first;
  if (w == nullptr) return false;
  double n = e.WheelY;
  if (n == 0 && held(e, editorkit::ModShift)) n = -e.WheelX;
  if (p.held() != nullptr || p.entry || p.list || n == 0) return true;
  base& b = w->data();
  if (stepsOf(b) > 0) {
    const double a = b.wheel + n;
    n = std::trunc(a);
    b.wheel = a - n;
  } else if (held(e, editorkit::ModShift)) {
    n /= 10;
  }
  if (n == 0) return true;
  return w->turn(p, n);
}

// The entry k places after the one nearest to v, kept within the entries;
// -1 when there are none.
int nextEntry(const choice& c, int k, double v) {
  const int i = c.nearest(v);
  if (i < 0) return -1;
  return std::clamp(i + k, 0, c.count() - 1);
}

// w's value moved by n steps; nothing when that leaves what it shows.
std::optional<double> stepped(Panel& p, const widget& w, double n) {
  const base& b = w.data();
  const double v = p.value(w);
  const double to = b.moved(v, n);
  if (to == b.snap(v)) return std::nullopt;
  return to;
}

// The turn of a dial or number field: a one-shot edit of n steps.
bool turnBy(Panel& p, widget& w, double n) {
  if (const std::optional<double> to = stepped(p, w, n)) p.set(w, *to);
  return true;
}

// Moves the focus to the next enabled widget, or the previous one.
void nextFocus(Panel& p, bool back) {
  const auto& ws = p.widgets();
  const int n = int(ws.size());
  int i = -1;
  for (int k = 0; k < n; ++k) {
    if (ws[size_t(k)].get() == p.focus) i = k;
  }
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

// Space flips a switch or presses a button only after Tab brought the
// focus there; on a tabbed choice it opens the list.
bool space(Panel& p, widget& w) {
  if (auto* c = dynamic_cast<choice*>(&w); c != nullptr && p.tabbed) {
    openList(p, *c);
    return true;
  }
  if (!p.tabbed || w.field().second) return false;
  w.enter(p);
  return true;
}

bool key(Panel& p, const Event& e) {
  if (p.held() != nullptr) return false;
  if (p.list) return listKey(p, e);
  const bool tab = e.Key == editorkit::KeyTab || e.Key == editorkit::KeyBackTab;
  if (p.entry && !tab) return entryKey(p, e);
  if (held(e, editorkit::ModControl | editorkit::ModAlt | editorkit::ModSuper)) return false;
  if (tab) {
    const uint64_t at = p.attachment();
    applyEntry(p);
    if (p.attachedAs(at)) {
      nextFocus(p, e.Key == editorkit::KeyBackTab || held(e, editorkit::ModShift));
    }
    return true;
  }
  widget* w = p.focus;
  if (w == nullptr || !w->data().enabled()) return false;
  const int64_t steps = stepsOf(w->data());
  const double fine = held(e, editorkit::ModShift) && steps == 0 ? 10 : 1;
  const double page = steps <= 0 ? 10 : double(std::max<int64_t>(1, steps / 10));
  auto* c = dynamic_cast<choice*>(w);
  const double up = c != nullptr ? -1 : 1;  // a choice counts towards its first entry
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
      if (dynamic_cast<toggle*>(w) != nullptr || dynamic_cast<button*>(w) != nullptr) return false;
      const bool end = e.Key == editorkit::KeyEnd;
      double v = end ? 1 : 0;
      if (c != nullptr && !c->values.empty()) v = end ? c->values.back() : c->values.front();
      p.set(*w, v);
      return true;
    }
    case editorkit::KeyEnter:
      w->enter(p);
      return true;
    case editorkit::KeySpace:
      return space(p, *w);
    default:
      return e.Rune == U' ' && p.tabbed && !w->field().second;
  }
}

}  // namespace

bool Panel::Event(const editorkit::Event& e) {
  if (!Attached()) return false;
  if (layout_.Input &&
      (held_ == nullptr || e.Kind == editorkit::EventKeyUp || e.Kind == editorkit::EventFocusOut)) {
    const uint64_t at = attachment_;
    if (layout_.Input->Event(*window_, e)) {
      if (e.Kind == editorkit::EventButtonDown && attachedAs(at)) {
        focus = nullptr;
        tabbed = false;
        invalidate();
      }
      return true;
    }
    if (!attachedAs(at)) return false;
  }
  switch (e.Kind) {
    case editorkit::EventButtonDown:
      return e.Button == editorkit::ButtonLeft && press(*this, e);
    case editorkit::EventButtonUp: {
      if (e.Button != editorkit::ButtonLeft || held_ == nullptr) return false;
      auto* b = dynamic_cast<button*>(held_);
      release();
      if (b != nullptr && b->box.inside(e.X, e.Y) && b->pushed && b->data().enabled()) b->pushed();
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

// The widgets' presses, turns and Enter actions.

void dial::enter(Panel& p) { openEntry(p, *this); }

void dial::press(Panel& p, int part, double px, double py) {
  if (part == partField) {
    openEntry(p, *this);
    return;
  }
  if (!p.hold(*this)) return;
  p.raw = place(param::ClampNormalized(p.value(*this)));
  p.lastX = px;
  p.lastY = py;
}

bool dial::turn(Panel& p, double n) { return turnBy(p, *this, n); }

void toggle::enter(Panel& p) { p.set(*this, 1 - b_.snap(p.value(*this))); }

void toggle::press(Panel& p, int, double, double) { enter(p); }

bool toggle::turn(Panel&, double) { return false; }

void choice::enter(Panel& p) {
  if (values.empty()) {
    openList(p, *this);
  } else {
    openEntry(p, *this);
  }
}

void choice::press(Panel& p, int part, double, double) {
  if (part == partField) {
    openEntry(p, *this);
  } else {
    openList(p, *this);
  }
}

bool choice::turn(Panel& p, double n) {
  const double v = p.value(*this);
  if (values.empty()) {
    p.set(*this, b_.moved(v, -n));
    return true;
  }
  const int i = nextEntry(*this, -int(std::trunc(n)), v);
  if (i >= 0) p.set(*this, values[size_t(i)]);
  return true;
}

void numberField::enter(Panel& p) { openEntry(p, *this); }

void numberField::press(Panel& p, int part, double, double) {
  if (part == partField) {
    openEntry(p, *this);
    return;
  }
  p.step = part == partMinus ? -1 : 1;
  if (!p.hold(*this)) return;
  p.repeat = p.now() + repeatDelay;
  nudgeHeld(p);
}

bool numberField::turn(Panel& p, double n) { return turnBy(p, *this, n); }

void button::enter(Panel&) {
  if (pushed && b_.enabled()) pushed();
}

void button::press(Panel& p, int, double px, double py) {
  if (!p.hold(*this)) return;
  down = true;
  p.lastX = px;
  p.lastY = py;
}

bool button::turn(Panel&, double) { return false; }

void nudgeHeld(Panel& p) {
  widget* w = p.held();
  if (w == nullptr) return;
  if (const std::optional<double> to = stepped(p, *w, p.step)) p.change(*to);
}

// The tick's file chooser and auto-repeat.

void chosenPath::Put(std::string path) {
  std::lock_guard lock(mu_);
  path_ = std::move(path);
}

std::optional<std::string> chosenPath::Take() {
  std::lock_guard lock(mu_);
  std::optional<std::string> out = std::move(path_);
  path_.reset();
  return out;
}

bool tickInput(Panel& p) {
  if (p.files) {
    if (std::optional<std::string> path = p.files->result->Take()) {
      const fileChooser done = std::move(*p.files);
      p.files.reset();
      if (!path->empty() && done.done && p.attachedAs(done.attachment)) {
        const uint64_t at = p.attachment();
        done.done(*path);
        if (!p.attachedAs(at)) return false;
      }
      p.invalidate();
    }
  }
  if (dynamic_cast<numberField*>(p.held()) != nullptr && p.now() >= p.repeat) {
    p.repeat = p.now() + repeatInterval;
    nudgeHeld(p);
  }
  return true;
}

void killChooser(Panel& p) {
  if (!p.files) return;
  const fileChooser gone = std::move(*p.files);
  p.files.reset();
  if (gone.kill) gone.kill();
}

}  // namespace pelmor::panelkit
