/*
 * Turns dial and switch descriptions into widgets, and gives them their geometry, hit tests and
 * default look. The constructors settle the defaults once; fields and caption places are then
 * worked out from those numbers on every call, so painting and hit testing agree. A dial paints
 * its scale and pointer from the snapped value, then either its read-out or the open text entry in
 * the same field. The entry drawing at the end is shared with the other widget kinds that can be
 * typed into.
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

// Boxes that only touch do not overlap. A box of width 0 lying inside another does, which is why
// captions checks for empty texts first.
bool overlap(const rect& a, const rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

rect caption::area() const {
  const double w = text.empty() ? 0 : textWidth(false, text, sizeCaption);
  // The anchor is the left edge, the middle or the right edge of the text: with anchor 100 and
  // width 30 the box starts at 100, 85 or 70.
  const double left = a == alignLeft ? anchor : a == alignCentre ? anchor - w / 2 : anchor - w;
  return rect{left, baseline - 7.5, w, 9.7};
}

core::Result<std::unique_ptr<widget>> Dial::build(base b) const {
  // With only one of the two given, the constructor would pair a custom scale with the identity
  // for the other direction.
  if (static_cast<bool>(Place) != static_cast<bool>(At)) {
    return core::Errorf("panelkit: the dial of %q needs both Place and At", b.param ? b.param->Name : b.Common.Label);
  }
  return std::unique_ptr<widget>(std::make_unique<dial>(std::move(b), *this));
}

// A 0 in Radius or ValueY means "use the default": Y = 50 gives r = 24 and valueY = 88. The
// default valueY uses r, so r must stay declared before valueY in the class, as members are
// initialised in that order.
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

double dial::fieldWidth() const { return std::max(56.0, 16 + 2 * r); }

// Centred on the dial and 20 units high; with r = 24 it runs from x - 32 to x + 32.
std::pair<rect, bool> dial::field() const {
  const double w = fieldWidth();
  return {rect{x - w / 2, valueY - 10, w, 20}, true};
}

// The scale ends 45 degrees below the horizontal, so s is the offset of its ends from the centre
// both across and down. The returned captions view low and high and are valid only while the dial
// is.
std::pair<caption, caption> dial::captions() const {
  const double s = r / std::numbers::sqrt2;
  const caption lo{low, alignCentre, x - s, y + r + 14.5}, hi{high, alignCentre, x + s, y + r + 14.5};
  const rect value = field().first, loBox = lo.area(), hiBox = hi.area();
  // Captions need a gap of at least 3 units between them, and an empty one crowds nothing.
  const bool crowded = !low.empty() && !high.empty() && hiBox.x < loBox.x + loBox.w + 3;
  const bool onValue = (!low.empty() && overlap(loBox, value)) || (!high.empty() && overlap(hiBox, value));
  if (!crowded && !onValue) return {lo, hi};
  const double b = y + s + 2.65;
  // The text's top edge is dy below the centre. Half the width of the halo circle at that height,
  // plus 1.5, keeps the text clear of the focus halo. With r = 24, dy is about 12.1 and d about
  // 28.4.
  const double dy = b - 7.5 - y;
  const double d = std::sqrt(std::max(0.0, (r + 5.5) * (r + 5.5) - dy * dy)) + 1.5;
  return {caption{low, alignRight, x - d, b}, caption{high, alignLeft, x + d, b}};
}

int dial::hit(double px, double py) const {
  // The disc is tested first, so where it overlaps the read-out the press goes to the dial body.
  if (std::hypot(px - x, py - y) <= r + 4) return partBody;
  return field().first.inside(px, py) ? partField : partNone;
}

void dial::paint(canvas& c, const look& l) {
  if (l.focused) {
    c.disc(colorHalo, x, y, r + 5.5);
    c.disc(colorBackground, x, y, r + 4);
  }
  const double t = place(b_.snap(l.value));
  // The scale covers three quarters of a turn: t = 0 points to the lower left, 0.5 straight up and
  // 1 to the lower right.
  const double a = 3 * pi / 4 + 3 * pi / 2 * t;
  c.arc(colorTrack, x, y, r, 3 * pi / 4, 9 * pi / 4, r / 5);
  // At value 0 no arc is drawn, leaving the bare track.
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
  // With steps left at 0 the value would count as continuous, and paint would show any value above
  // 0 as on.
  b.steps = 1;
  return std::unique_ptr<widget>(std::make_unique<toggle>(std::move(b), *this));
}

toggle::toggle(base b, const Switch& s) : widget(std::move(b)), hitTest(s.Hit), x(s.X), y(s.Y) {}

int toggle::hit(double px, double py) const {
  // A hit test from the description replaces the default area entirely, label included.
  if (hitTest) return hitTest(px, py) ? partBody : partNone;
  const double labelWidth = textWidth(false, b_.label(), sizeText);
  // The default area reaches 2 units past the label, which starts at x + 34: a label 40 wide gives
  // a width of 78.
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
  // The disabled colours replace those for on and off, so only the knob's place still tells the
  // state.
  if (l.disabled) {
    track = mix(colorTrack, colorBackground, 0.3);
    knob = colorQuiet;
  }
  c.round(track, x, y, 28, 16, 8);
  c.disc(knob, on ? x + 20 : x + 8, y + 8, 5.5);
  c.text(false, alignLeft, l.disabled ? colorQuiet : colorText, b_.label(), x + 34, y + 12.5, sizeText);
}

void paintEntry(canvas& c, const entry& e, rect box) {
  const std::string utf8 = core::EncodeUTF8(e.text);
  const std::vector<double> at = entryOffsets(e, box);
  // Offsets are counted in characters, not UTF-8 bytes. There is one more boundary than
  // characters, so a caret after the last one has its own offset; larger indexes fall back to it.
  auto offset = [&](size_t i) { return at[std::min(i, at.size() - 1)]; };
  const double cy = box.y + box.h / 2;
  c.box(colorBody, colorAccent, box.x, box.y, box.w, box.h, 4);
  if (e.caret != e.anchor) {
    // The caret may stand on either side of the anchor: caret 2 with anchor 5 marks the same text
    // as caret 5 with anchor 2. The mark is filled before the text so that the letters stay
    // visible.
    const size_t lo = std::min(e.caret, e.anchor), hi = std::max(e.caret, e.anchor);
    c.fill(mix(colorBody, colorAccent, 0.45), offset(lo), cy - 8, offset(hi) - offset(lo), 16);
  }
  // The offsets already include the centring, so the text is drawn left-aligned from the first
  // one.
  c.text(true, alignLeft, colorText, utf8, offset(0), cy + 4.5, sizeText);
  c.fill(colorText, offset(e.caret), cy - 8, 1, 16);
}

}  // namespace pelmor::panelkit
