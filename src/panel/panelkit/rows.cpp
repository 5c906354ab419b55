// The boxed kinds: their boxes, hit tests and default looks, and their
// presses, turns and keys.
#include "panel/panelkit/rows.h"

#include <algorithm>
#include <cmath>

#include "panel/panelkit/list.h"
#include "panel/panelkit/state.h"
#include "panel/panelkit/theme.h"

namespace pelmor::panelkit {
namespace {

// The entry k places after the one nearest to v, kept within the entries;
// -1 when there are none.
int nextEntry(const choice& c, int k, double v) {
  // Starting from the nearest entry, not an exact match, lets a value that lies between entries
  // still be stepped.
  const int i = c.nearest(v);
  if (i < 0) return -1;
  // The ends hold instead of wrapping round: with 5 entries, i = 3 and k = 3 give 4, and k = -9
  // gives 0.
  return std::clamp(i + k, 0, c.count() - 1);
}

}  // namespace

// Lays down the shared background of a boxed widget, so each paint calls it first and draws its
// contents on top. A labelX of 0 or less leaves the outside label out.
void row::paintLabel(canvas& c, const look& l) const {
  const rect& bx = box;
  if (labelX > 0) {
    c.text(false, alignLeft, l.disabled ? colorQuiet : colorLabel, b_.label(), labelX, bx.y + bx.h / 2 + 4.5,
           sizeText);
  }
  // The halo is a filled shape, and the background fill over it leaves a ring 1.5 units wide. The
  // box has to come last, since both fills cover its area.
  if (l.focused) {
    c.round(colorHalo, bx.x - 2.5, bx.y - 2.5, bx.w + 5, bx.h + 5, 6.5);
    c.round(colorBackground, bx.x - 1, bx.y - 1, bx.w + 2, bx.h + 2, 5);
  }
  c.box(colorBody, colorBorder, bx.x, bx.y, bx.w, bx.h, 4);
}

core::Result<std::unique_ptr<widget>> Choice::build(base b) const {
  return std::unique_ptr<widget>(std::make_unique<choice>(std::move(b), *this));
}

choice::choice(base b, const Choice& d)
    : row(std::move(b), d), names(d.Names), values(d.Values) {}

// With listed values the right 24 units belong to the arrow and the rest can be typed into;
// without them nothing can be typed.
std::pair<rect, bool> choice::field() const {
  if (values.empty()) return {box, false};
  return {rect{box.x, box.y, box.w - 24, box.h}, true};
}

int choice::hit(double px, double py) const {
  if (!box.inside(px, py)) return partNone;
  // For a box at x = 100 with w = 120 and listed values, 195 is the field and 196 already the
  // arrow, which counts as the body.
  return !values.empty() && px < box.x + box.w - 24 ? partField : partBody;
}

// Without listed values the entries are spread evenly over 0 to 1: with steps = 4, entry 3 is
// 0.75. The max avoids a division by zero when steps is 0. With listed values, i must be a valid
// index, as nothing checks it here.
double choice::valueOf(int i) const {
  if (!values.empty()) return values[size_t(i)];
  return double(i) / double(std::max<int64_t>(b_.steps, 1));
}

// Taking the shorter of the two lists keeps every index below count() valid for both names and
// values.
int choice::count() const { return int(values.empty() ? names.size() : std::min(names.size(), values.size())); }

int choice::nearest(double v) const {
  int best = -1;
  double distance = 0;
  for (int i = 0; i < count(); ++i) {
    // Both sides are snapped, so an entry whose listed value lies slightly off a step still
    // compares equal to the parameter resting on that step.
    const double d = std::fabs(b_.snap(valueOf(i)) - b_.snap(v));
    // The strict comparison gives a tie to the earlier entry.
    if (best < 0 || d < distance) best = i, distance = d;
  }
  return best;
}

int choice::chosen(double v) const {
  const int i = nearest(v);
  // The small tolerance absorbs floating-point rounding. A value further from its nearest entry
  // gives -1, and paint then shows the value's own text instead of a name.
  if (i < 0 || std::fabs(b_.snap(valueOf(i)) - b_.snap(v)) > 1e-9) return -1;
  return i;
}

void choice::paint(canvas& c, const look& l) {
  paintLabel(c, l);
  const rect& bx = box;
  // The separator is the last unit of the typing field, just left of the arrow area that hit
  // treats as the body.
  if (!values.empty()) c.fill(colorBorder, bx.x + bx.w - 25, bx.y + 1, 1, bx.h - 2);
  if (l.entry != nullptr) {
    paintEntry(c, *l.entry, field().first);
  } else {
    const int i = chosen(l.value);
    c.text(false, alignLeft, l.disabled ? colorQuiet : colorText, i >= 0 ? names[size_t(i)] : b_.shown(l.value),
           bx.x + 9, bx.y + 16.5, sizeText);
  }
  const double a = bx.x + bx.w - 14;
  const point chevron[] = {{a - 4, bx.y + 10}, {a, bx.y + 14}, {a + 4, bx.y + 10}};
  c.line(chevron, l.disabled ? colorQuiet : colorLabel, 1.5);
}

core::Result<std::unique_ptr<widget>> NumberField::build(base b) const {
  return std::unique_ptr<widget>(std::make_unique<numberField>(std::move(b), *this));
}

numberField::numberField(base b, const NumberField& d) : row(std::move(b), d) {}

std::pair<rect, bool> numberField::field() const { return {rect{box.x + 24, box.y, box.w - 48, box.h}, true}; }

// The outer 24 units at either side are the signs: for a box at x = 100 with w = 120, 123 is
// minus, 124 to 195 the field and 196 plus.
int numberField::hit(double px, double py) const {
  if (!box.inside(px, py)) return partNone;
  if (px < box.x + 24) return partMinus;
  if (px >= box.x + box.w - 24) return partPlus;
  return partField;
}

void numberField::paint(canvas& c, const look& l) {
  paintLabel(c, l);
  const rect& bx = box;
  const Color sign = l.disabled ? colorQuiet : colorLabel;
  c.fill(colorBorder, bx.x + 24, bx.y + 1, 1, bx.h - 2);
  c.fill(colorBorder, bx.x + bx.w - 25, bx.y + 1, 1, bx.h - 2);
  const point minus[] = {{bx.x + 8.5, bx.y + 12}, {bx.x + 16.5, bx.y + 12}};
  const point plusAcross[] = {{bx.x + bx.w - 16.5, bx.y + 12}, {bx.x + bx.w - 8.5, bx.y + 12}};
  const point plusDown[] = {{bx.x + bx.w - 12.5, bx.y + 8}, {bx.x + bx.w - 12.5, bx.y + 16}};
  c.line(minus, sign, 1.5);
  c.line(plusAcross, sign, 1.5);
  c.line(plusDown, sign, 1.5);
  // The entry is drawn after the separators because its box spans the whole field, including the
  // two units they occupy.
  if (l.entry != nullptr) {
    paintEntry(c, *l.entry, field().first);
  } else {
    c.text(true, alignCentre, l.disabled ? colorQuiet : colorText, b_.shown(l.value), bx.x + bx.w / 2, bx.y + 16.5,
           sizeText);
  }
}

core::Result<std::unique_ptr<widget>> Button::build(base b) const {
  return std::unique_ptr<widget>(std::make_unique<button>(std::move(b), *this));
}

button::button(base b, const Button& d) : row(std::move(b), d), pushed(d.Pushed) {}

int button::hit(double px, double py) const { return box.inside(px, py) ? partBody : partNone; }

void button::paint(canvas& c, const look& l) {
  paintLabel(c, l);
  Color ink = l.disabled ? colorQuiet : colorText;
  // The accent covers the plain box from paintLabel, so it must follow it, and the text changes to
  // a colour that reads on the accent.
  if (l.pressed) {
    c.round(colorAccent, box.x, box.y, box.w, box.h, 4);
    ink = colorOnAccent;
  }
  c.text(false, alignCentre, ink, b_.label(), box.x + box.w / 2, box.y + 16.5, sizeText);
}

// Presses, turns and keys.

void choice::enter(panelState& p) {
  if (values.empty()) {
    openList(p, *this);
  } else {
    openEntry(p, *this);
  }
}

void choice::press(panelState& p, int part, double, double) {
  // hit reports partField only when values are listed, so a choice without them opens its list
  // wherever it is pressed.
  if (part == partField) {
    openEntry(p, *this);
  } else {
    openList(p, *this);
  }
}

bool choice::turn(panelState& p, double n) {
  const double v = p.value(*this);
  if (values.empty()) {
    // The sign is reversed because a positive turn counts towards the first entry, in line with
    // sense().
    p.set(*this, b_.moved(v, -n));
    return true;
  }
  // Only whole steps count: n = 2.7 goes back two entries and n = -1 goes on to the next. A
  // fraction below 1 selects the nearest entry, which set ignores if it is already the value
  // shown.
  const int i = nextEntry(*this, -int(std::trunc(n)), v);
  if (i >= 0) p.set(*this, values[size_t(i)]);
  return true;
}

// On a choice that Tab focused, Space opens the list.
bool choice::space(panelState& p) {
  if (!p.tabbed) return false;
  openList(p, *this);
  return true;
}

// Listed values need not span 0 to 1, so Home and End take the first and last of the list instead
// of the common 0 and 1.
std::optional<double> choice::extreme(bool end) const {
  if (values.empty()) return widget::extreme(end);
  return end ? values.back() : values.front();
}

void numberField::enter(panelState& p) { openEntry(p, *this); }

void numberField::press(panelState& p, int part, double, double) {
  if (part == partField) {
    openEntry(p, *this);
    return;
  }
  // The direction is kept in the panel because heldTick repeats the same step later. When hold
  // fails the panel may be gone, so nothing of it is touched after that return.
  p.step = part == partMinus ? -1 : 1;
  if (!p.hold(*this)) return;
  // The first step happens at once and the longer delay applies only before the second. The
  // deadline is set before the edit goes out, leaving nothing to do on the panel afterwards.
  p.repeat = p.now() + repeatDelay;
  nudgeHeld(p);
}

bool numberField::turn(panelState& p, double n) { return turnBy(p, *this, n); }

void numberField::heldTick(panelState& p) {
  if (p.now() < p.repeat) return;
  // The next deadline counts from now, not from the missed one, so a late tick makes one step
  // instead of a burst of catch-up steps.
  p.repeat = p.now() + repeatInterval;
  nudgeHeld(p);
}

void button::enter(panelState&) {
  if (pushed && b_.enabled()) pushed();
}

void button::press(panelState& p, int, double px, double py) {
  // The button sends no value, but it needs the gesture for the pointer capture, which lets follow
  // see the pointer leave the box.
  if (!p.hold(*this)) return;
  down = true;
  p.lastX = px;
  p.lastY = py;
}

bool button::turn(panelState&, double) { return false; }

void button::follow(panelState& p, double px, double py, double) {
  const bool inside = box.inside(px, py);
  // A repaint is asked for only when the pointer crosses the edge. Dragging out drops the pressed
  // look and dragging back restores it, all within one hold.
  if (inside != down) {
    down = inside;
    p.invalidate();
  }
}

void button::released(double px, double py) {
  // Letting go outside the box cancels the push. The enabled state is asked again because it may
  // have changed while the button was held.
  if (box.inside(px, py) && pushed && b_.enabled()) pushed();
}

void nudgeHeld(panelState& p) {
  widget* w = p.held();
  if (w == nullptr) return;
  // The step goes through change, not set, so that all repeats belong to the one host gesture that
  // hold opened. When stepped gives no value, no edit is sent.
  if (const std::optional<double> to = stepped(p, *w, p.step)) p.change(*to);
}

}  // namespace pelmor::panelkit
