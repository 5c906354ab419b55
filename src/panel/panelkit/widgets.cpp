/*
 * Turns layout descriptions into widgets, finds the part of a widget under a point and draws each
 * kind in the default look. A description's build hands the shared data to the widget's
 * constructor, which copies the geometry it needs. Painting takes the state from a look and gets
 * snapped values and texts from the base data. An open text entry replaces the read-out inside the
 * rectangle that field() gives, so field(), hit() and paint() of a kind must agree on its
 * geometry.
 */
#include "panel/panelkit/widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/format.h"
#include "core/text.h"
#include "panel/panelkit/canvas.h"
#include "panel/panelkit/theme.h"

namespace pelmor::panelkit {
namespace {

constexpr double pi = std::numbers::pi;

double identity(double v) { return v; }

// Boxes that merely share an edge do not overlap.
bool overlap(const rect& a, const rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

rect caption::area() const {
  const double w = text.empty() ? 0 : textWidth(false, text, sizeCaption);
  // The anchor is the left edge, the centre or the right edge of the text, depending on the
  // alignment. The box reaches 7.5 above the baseline and 2.2 below it.
  const double left = a == alignLeft ? anchor : a == alignCentre ? anchor - w / 2 : anchor - w;
  return rect{left, baseline - 7.5, w, 9.7};
}

core::Result<std::unique_ptr<widget>> Dial::build(base b) const {
  // The constructor replaces each missing function with identity on its own, so a lone one would
  // be paired with identity; that is refused here.
  if (static_cast<bool>(Place) != static_cast<bool>(At)) {
    return core::Errorf("panelkit: the dial of %q needs both Place and At", b.param ? b.param->Name : b.Common.Label);
  }
  return std::unique_ptr<widget>(std::make_unique<dial>(std::move(b), *this));
}

// Zero means unset for the radius and the read-out height. valueY is computed from r, so r must
// stay declared before it: Y = 100 with no radius gives r = 24 and valueY = 138.
dial::dial(base b, const Dial& d)
    : widget(std::move(b)),
      x(d.X),
      y(d.Y),
      r(d.Radius == 0 ? 24 : d.Radius),
      valueY(d.ValueY == 0 ? d.Y + r + 14 : d.ValueY),
      low(d.Low),
      high(d.High),
      place(d.Place ? d.Place : identity),
      at(d.At ? d.At : identity) {}

// With r = 24 this is 64; the floor of 56 applies below r = 20.
double dial::fieldWidth() const { return std::max(56.0, 16 + 2 * r); }

std::pair<rect, bool> dial::field() const {
  const double w = fieldWidth();
  return {rect{x - w / 2, valueY - 10, w, 20}, true};
}

std::pair<caption, caption> dial::captions() const {
  // The scale ends lie 45 degrees below the horizontal, so they are r / sqrt(2) from the centre
  // both sideways and down.
  const double s = r / std::numbers::sqrt2;
  const caption lo{low, alignCentre, x - s, y + r + 14.5}, hi{high, alignCentre, x + s, y + r + 14.5};
  const rect value = field().first, loBox = lo.area(), hiBox = hi.area();
  const bool crowded = !low.empty() && !high.empty() && hiBox.x < loBox.x + loBox.w + 3;
  // At the default valueY a caption below starts r + 7 under the centre while the read-out starts
  // at r + 4, so they meet and the captions move beside the dial.
  const bool onValue = (!low.empty() && overlap(loBox, value)) || (!high.empty() && overlap(hiBox, value));
  if (!crowded && !onValue) return {lo, hi};
  const double b = y + s + 2.65;
  const double dy = b - 7.5 - y;
  // Half the width of the focus halo's circle at the height of the caption's top edge, plus a gap
  // of 1.5, so the text clears the halo. For r = 24, dy is about 12.1 and d about 28.4.
  const double d = std::sqrt(std::max(0.0, (r + 5.5) * (r + 5.5) - dy * dy)) + 1.5;
  return {caption{low, alignRight, x - d, b}, caption{high, alignLeft, x + d, b}};
}

int dial::hit(double px, double py) const {
  // The circle is tested first and wins wherever the read-out reaches into it.
  if (std::hypot(px - x, py - y) <= r + 4) return partBody;
  return field().first.inside(px, py) ? partField : partNone;
}

void dial::paint(canvas& c, const look& l) {
  if (l.focused) {
    c.disc(colorHalo, x, y, r + 5.5);
    // Covers the inside of the halo disc and leaves a ring 1.5 wide, so both discs must come
    // before the rest of the dial.
    c.disc(colorBackground, x, y, r + 4);
  }
  const double t = place(b_.snap(l.value));
  // The scale sweeps 270 degrees clockwise, as y grows downwards: t = 0 is at 135 degrees (lower
  // left), 0.5 at 270 (straight up) and 1 at 405 (lower right).
  const double a = 3 * pi / 4 + 3 * pi / 2 * t;
  c.arc(colorTrack, x, y, r, 3 * pi / 4, 9 * pi / 4, r / 5);
  if (l.value > 0) c.arc(l.disabled ? colorQuiet : colorAccent, x, y, r, 3 * pi / 4, a, r / 5);
  c.disc(colorBody, x, y, 0.72 * r);
  const point pointer[] = {{x + 0.3 * r * std::cos(a), y + 0.3 * r * std::sin(a)},
                           {x + 0.62 * r * std::cos(a), y + 0.62 * r * std::sin(a)}};
  c.line(pointer, l.disabled ? colorQuiet : colorText, std::max(2.0, r / 10));
  c.text(false, alignCentre, l.disabled ? colorQuiet : colorLabel, b_.label(), x, y - r - 12, sizeText);

  if (!low.empty() || !high.empty()) {
    const auto [lo, hi] = captions();
    for (const caption& cap : {lo, hi}) {
      if (!cap.text.empty()) c.text(false, cap.a, colorQuiet, cap.text, cap.anchor, cap.baseline, sizeCaption);
    }
  }

  if (l.entry != nullptr) {
    paintEntry(c, *l.entry, field().first);
  } else {
    c.text(true, alignCentre, l.disabled ? colorQuiet : colorText, b_.shown(l.value), x, valueY + 4, sizeText);
  }
}

core::Result<std::unique_ptr<widget>> Switch::build(base b) const {
  // Replaces any other step count, so that snapping gives just 0 or 1; a value of 0.5 rounds up to
  // on.
  b.steps = 1;
  return std::unique_ptr<widget>(std::make_unique<toggle>(std::move(b), *this));
}

toggle::toggle(base b, const Switch& s) : widget(std::move(b)), hitTest(s.Hit), x(s.X), y(s.Y) {}

int toggle::hit(double px, double py) const {
  if (hitTest) return hitTest(px, py) ? partBody : partNone;
  const double labelWidth = textWidth(false, b_.label(), sizeText);
  // The label starts at x + 34, so this box ends 2 units after it, as it begins 2 units before the
  // track.
  return rect{x - 2, y - 3, 38 + labelWidth, 22}.inside(px, py) ? partBody : partNone;
}

void toggle::paint(canvas& c, const look& l) {
  if (l.focused) {
    c.round(colorHalo, x - 3.5, y - 3.5, 35, 23, 11.5);
    c.round(colorBackground, x - 2, y - 2, 32, 20, 10);
  }
  const bool on = b_.snap(l.value) > 0;
  Color track = on ? colorAccent : colorTrack;
  Color knob = on ? colorOnAccent : colorText;
  if (l.disabled) {
    track = mix(colorTrack, colorBackground, 0.3);
    knob = colorQuiet;
  }
  c.round(track, x, y, 28, 16, 8);
  c.disc(knob, on ? x + 20 : x + 8, y + 8, 5.5);
  c.text(false, alignLeft, l.disabled ? colorQuiet : colorText, b_.label(), x + 34, y + 12.5, sizeText);
}

void row::paintLabel(canvas& c, const look& l) const {
  const rect& bx = box;
  if (labelX > 0) {
    c.text(false, alignLeft, l.disabled ? colorQuiet : colorLabel, b_.label(), labelX, bx.y + bx.h / 2 + 4.5,
           sizeText);
  }
  if (l.focused) {
    c.round(colorHalo, bx.x - 2.5, bx.y - 2.5, bx.w + 5, bx.h + 5, 6.5);
    c.round(colorBackground, bx.x - 1, bx.y - 1, bx.w + 2, bx.h + 2, 5);
  }
  // Drawn last, since the background fill that hollows out the halo also covers the box area.
  c.box(colorBody, colorBorder, bx.x, bx.y, bx.w, bx.h, 4);
}

core::Result<std::unique_ptr<widget>> Choice::build(base b) const {
  return std::unique_ptr<widget>(std::make_unique<choice>(std::move(b), *this));
}

choice::choice(base b, const Choice& d)
    : row(std::move(b), d), names(d.Names), values(d.Values) {}

std::pair<rect, bool> choice::field() const {
  // Without values there is nothing to type, and the whole box acts as the body; with values the
  // right 24 units are kept for the arrow.
  if (values.empty()) return {box, false};
  return {rect{box.x, box.y, box.w - 24, box.h}, true};
}

int choice::hit(double px, double py) const {
  if (!box.inside(px, py)) return partNone;
  return !values.empty() && px < box.x + box.w - 24 ? partField : partBody;
}

// `i` must be below count(), as it is not checked here. Without values the entries are the steps
// themselves: entry 3 of 4 steps is 0.75. The minimum of 1 avoids dividing by zero.
double choice::valueOf(int i) const {
  if (!values.empty()) return values[size_t(i)];
  return double(i) / double(std::max<int64_t>(b_.steps, 1));
}

// Names beyond the last value are left out, which keeps valueOf within the array.
int choice::count() const { return int(values.empty() ? names.size() : std::min(names.size(), values.size())); }

int choice::nearest(double v) const {
  int best = -1;
  double distance = 0;
  for (int i = 0; i < count(); ++i) {
    const double d = std::fabs(b_.snap(valueOf(i)) - b_.snap(v));
    // The strict comparison keeps the first entry on a tie.
    if (best < 0 || d < distance) best = i, distance = d;
  }
  return best;
}

int choice::chosen(double v) const {
  const int i = nearest(v);
  // The tolerance absorbs floating-point error; a value between entries gives -1, and paint then
  // shows its formatted text instead of a name.
  if (i < 0 || std::fabs(b_.snap(valueOf(i)) - b_.snap(v)) > 1e-9) return -1;
  return i;
}

void choice::paint(canvas& c, const look& l) {
  paintLabel(c, l);
  const rect& bx = box;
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

int numberField::hit(double px, double py) const {
  if (!box.inside(px, py)) return partNone;
  // In a box 100 wide, minus takes 0 to 24, the field 24 to 76 and plus 76 to 100.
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
  // These offsets count from the top edge and are centred for a box 24 high; the text baseline at
  // 16.5 is the same middle plus 4.5.
  const point minus[] = {{bx.x + 8.5, bx.y + 12}, {bx.x + 16.5, bx.y + 12}};
  const point plusAcross[] = {{bx.x + bx.w - 16.5, bx.y + 12}, {bx.x + bx.w - 8.5, bx.y + 12}};
  const point plusDown[] = {{bx.x + bx.w - 12.5, bx.y + 8}, {bx.x + bx.w - 12.5, bx.y + 16}};
  c.line(minus, sign, 1.5);
  c.line(plusAcross, sign, 1.5);
  c.line(plusDown, sign, 1.5);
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
  if (l.pressed) {
    // Covers the box and border that paintLabel has just drawn, so the text has to follow it.
    c.round(colorAccent, box.x, box.y, box.w, box.h, 4);
    ink = colorOnAccent;
  }
  c.text(false, alignCentre, ink, b_.label(), box.x + box.w / 2, box.y + 16.5, sizeText);
}

void paintEntry(canvas& c, const entry& e, rect box) {
  const std::string utf8 = core::EncodeUTF8(e.text);
  const std::vector<double> at = entryOffsets(e, box);
  // Clamps an index to the last boundary; a text of 3 characters has 4 of them. entryOffsets must
  // return at least one, or the size minus 1 would wrap around.
  auto offset = [&](size_t i) { return at[std::min(i, at.size() - 1)]; };
  const double cy = box.y + box.h / 2;
  c.box(colorBody, colorAccent, box.x, box.y, box.w, box.h, 4);
  if (e.caret != e.anchor) {
    // The caret may stand on either side of the anchor, so the two are ordered first. The
    // selection is filled before the text, which would otherwise be hidden under it.
    const size_t lo = std::min(e.caret, e.anchor), hi = std::max(e.caret, e.anchor);
    c.fill(mix(colorBody, colorAccent, 0.45), offset(lo), cy - 8, offset(hi) - offset(lo), 16);
  }
  c.text(true, alignLeft, colorText, utf8, offset(0), cy + 4.5, sizeText);
  c.fill(colorText, offset(e.caret), cy - 8, 1, 16);
}

}  // namespace pelmor::panelkit
