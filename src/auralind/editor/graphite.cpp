/*
 * Paints the editor's face from the control table and the widget states. A static plate is built
 * first and kept in plate_; each paint copies it into the target image, then adds switches, dial
 * pointers with their read-outs, and the diagram. All of these go through a small painter that
 * ties the shared brush to one image, so the same operations serve the plate, the frame and the
 * cached parts. Shapes are described by distance functions, which become solid edges or soft
 * glows. While the states are walked they also fill the diagram's input, so the diagram can be
 * drawn only after the last of them.
 */
#include "auralind/editor/graphite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <variant>

#include "artwork/embedded.h"
#include "auralind/controls/controls.h"
#include "auralind/controls/conversions.h"
#include "auralind/editor/diagram.h"
#include "auralind/editor/shapes.h"
#include "auralind/editor/switches.h"
#include "panel/fontstore/fonts.h"
#include "panel/panelskin/font.h"
#include "panel/panelskin/picture.h"

namespace auralind {

using pelmor::panelkit::State;
using pelmor::panelskin::Brush;
using pelmor::panelskin::Image;
using pelmor::core::Rect;
using pelmor::panelskin::RoundedBox;
using pelmor::raster::Color;

namespace {

constexpr Color kWhite{246, 244, 241, 255};
constexpr Color kBlack{6, 4, 3, 255};
constexpr Color kAmber{255, 219, 137, 255};
constexpr Color kFire{255, 119, 16, 255};
constexpr Color kRim{167, 151, 126, 255};
constexpr Color kGrey{148, 146, 143, 255};

constexpr std::string_view kTitle = "Crosstalk Cancellation";
constexpr std::string_view kFilterTypeShown = "Simple Highshelf";
// Equals 10, one past the highest control ID, so the diagram's cache entry cannot collide with a
// dial's.
constexpr std::uint32_t kDiagramPart = kControlCount;  // the cached parts of the dials go by their IDs

// The skin's pictures and font, decoded once per process on first use.
struct artwork {
  // The order of these members must match the initialiser list in theArtwork().
  Image plate, knob, master, off, on;
  pelmor::panelskin::Font font;
};

const artwork& theArtwork() {
  // A function-local static is initialised once even when several threads arrive together, and the
  // returned reference stays valid for later paints.
  static const artwork a{pelmor::panelskin::Picture(pictures::Plate()),
                         pelmor::panelskin::Picture(pictures::Knob()),
                         pelmor::panelskin::Picture(pictures::Master()),
                         pelmor::panelskin::Picture(pictures::SwitchOff()),
                         pelmor::panelskin::Picture(pictures::SwitchOn()),
                         pelmor::panelskin::ParseFont(pelmor::fontstore::LiberationSansBold(), 0.69)};
  return a;
}

// The skin's drawing operations on one image, in logical units.
struct painter {
  Brush& brush;
  const Image& image;

  double solidOf(double d) const { return solid(d, brush.Scale); }

  // An amber core in an orange glow.
  template <class Distance>
  void glow(const Distance& d, double x, double y, double w, double h, double b) const {
    // The orange goes down first so that the amber core lies on top of it; b scales both. The box
    // passed in has to leave room for the halo around the shape, for which line() and ring() add 4
    // units on each side.
    brush.Shade(image, kFire, [&](double px, double py) { return 0.44 * b * halo(d(px, py)); }, x, y, w, h);
    brush.Shade(image, kAmber, [&](double px, double py) { return b * solidOf(d(px, py)); }, x, y, w, h);
  }

  void line(double x1, double y1, double x2, double y2, double width, double b) const {
    glow([&](double px, double py) { return segmentDistance(px, py, x1, y1, x2, y2, width); },
         std::min(x1, x2) - 4, std::min(y1, y2) - 4, std::fabs(x2 - x1) + 8, std::fabs(y2 - y1) + 8, b);
  }

  void ring(double x, double y, double r, double width) const {
    glow([&](double px, double py) { return ringDistance(px, py, x, y, r, width); }, x - r - 4, y - r - 4,
         2 * r + 8, 2 * r + 8, 1);
  }

  // White text with a one-unit shadow.
  void label(std::string_view text, double x, double y, double size) const {
    brush.Text(image, kBlack, text, x, y + 1, size);
    brush.Text(image, kWhite, text, x, y, size);
  }

  // A recessed read-out box.
  void well(double cx, double cy, double w, double h) const {
    // The rim box is 0.6 larger on each side and sits 0.3 lower. Once the black box covers its
    // middle, 0.3 units of rim remain above, 0.9 below and 0.6 at the sides, which makes the well
    // look sunken.
    brush.Shade(
        image, kRim,
        [&](double px, double py) { return 0.6 * solidOf(RoundedBox(px - cx, py - cy - 0.3, w / 2 + 0.6, h / 2 + 0.6, 5)); },
        cx - w / 2 - 2, cy - h / 2 - 2, w + 4, h + 4);
    brush.Shade(
        image, kBlack, [&](double px, double py) { return solidOf(RoundedBox(px - cx, py - cy, w / 2, h / 2, 4.5)); },
        cx - w / 2 - 1, cy - h / 2 - 1, w + 2, h + 2);
  }

  // Amber text over a soft elliptical glow.
  void lit(std::string_view text, double cx, double cy, double size) const {
    // The half width is estimated from the number of bytes, not measured: 6 characters at size 14
    // give 6 * 14 * 0.34, about 28.6 units. The glow fades to nothing at the ellipse's edge, so
    // the box of 2 * a by 2 * size holds all of it.
    const double a = static_cast<double>(text.size()) * size * 0.34;
    brush.Shade(
        image, kFire,
        [&](double px, double py) {
          const double e = length((px - cx) / a, (py - cy) / size);
          return 0.16 * smoothstep(std::clamp(1 - e, 0.0, 1.0));
        },
        cx - a, cy - size, 2 * a, 2 * size);
    brush.Text(image, kAmber, text, cx, cy, size);
  }

  // A dial's glowing pointer from 0.48 r to 0.99 r, −135° … +135° from up.
  void pointer(const State& s, double x, double y, double r) const {
    // Clamping keeps the pointer within its sweep even if the state's value lies outside 0 … 1; a
    // value of 0.5 gives theta 0, straight up.
    const double v = std::clamp(s.Value, 0.0, 1.0);
    const double theta = 1.5 * std::numbers::pi * (v - 0.5);
    if (s.Focused) ring(x, y, r + 2, 1.3);
    const double dx = std::sin(theta), dy = -std::cos(theta);
    // The pointer is a rounded bar centred at 0.735 r with half length 0.255 r. For a radius of 26
    // it runs from about 12.5 to 25.7 units from the dial's centre.
    const double cx = x + 0.735 * r * dx, cy = y + 0.735 * r * dy;
    auto d = [&](double px, double py) {
      // Turns the pixel's offset into the bar's own axes, so an upright box distance serves every
      // angle.
      const double along = (px - cx) * dx + (py - cy) * dy, across = (py - cy) * dx - (px - cx) * dy;
      return RoundedBox(along, across, 0.255 * r, 1.05, 0.45);
    };
    // The bar's half length is projected on both axes. The extra 5 units cover its half thickness
    // of 1.05 and the orange fringe, which ends 3 units outside the bar.
    const double hx = 0.255 * r * std::fabs(dx) + 5, hy = 0.255 * r * std::fabs(dy) + 5;
    brush.Shade(
        image, kFire, [&](double px, double py) { return 0.8 * smoothstep(std::clamp((3 - d(px, py)) / 3, 0.0, 1.0)); },
        cx - hx, cy - hy, 2 * hx, 2 * hy);
    brush.Shade(image, kAmber, [&](double px, double py) { return solidOf(d(px, py)); }, cx - hx, cy - hy, 2 * hx,
                2 * hy);
  }

  // A slide switch: an amber outline when focused or on, the picture, and a
  // dark veil when disabled.
  void switchAt(const State& s, const facePlace& place, const artwork& art) const {
    const double x = place.x, y = place.y;
    const double w = kSwitchHalfWidth, h = kSwitchHalfHeight;
    const bool on = switchedOn(s.Value);
    // The outline is a filled shape drawn before the picture, which then covers its middle. A
    // disabled switch gets it only through focus, even when its value is on.
    if (s.Focused || (on && !s.Disabled)) {
      const double ow = w + kSwitchOutlineGrow, oh = h + kSwitchOutlineGrow;
      brush.Shade(
          image, kAmber, [&](double px, double py) { return solidOf(RoundedBox(px - x, py - y, ow, oh, oh)); },
          x - ow - 2, y - oh - 2, 2 * (ow + 2), 2 * (oh + 2));
    }
    brush.Sprite(image, on ? art.on : art.off, x - w, y - h, 2 * w, 2 * h);
    if (s.Disabled) {
      brush.Shade(
          image, kBlack, [&](double px, double py) { return 0.48 * solidOf(RoundedBox(px - x, py - y, w, h, h)); },
          x - w, y - h, 2 * w, 2 * h);
    }
  }

  // Paint() picks one of these overloads through std::visit, so a new alternative in diagramShape
  // needs its own overload here to compile.
  void shape(const diagramLine& l) const { line(l.x1, l.y1, l.x2, l.y2, l.width, l.strength); }
  void shape(const diagramRing& r) const { ring(r.x, r.y, r.r, r.width); }
  void shape(const diagramWave& w) const {
    // The box is fixed: 21 units to each side leave 5 beyond the widest wave, whose half length is
    // 16. Longer waves need a larger box.
    glow([&](double px, double py) { return waveDistance(px, py, w.x, w.y, w.halfLength); }, w.x - 21, w.y - 7, 42,
         11, 1);
  }
  void shape(const diagramBlot& b) const {
    // The 12-unit box suits the radius of 5 that drawing() uses, with 1 unit to spare on each
    // side.
    brush.Shade(
        image, kBlack, [&](double px, double py) { return solidOf(discDistance(px, py, b.x, b.y, b.r)); }, b.x - 6,
        b.y - 6, 12, 12);
  }
};

// The part of the face that a dial's pointer and read-out cover.
void dialArea(const facePlace& p, double& x, double& y, double& w, double& h) {
  x = p.x - p.radius - 13;
  y = p.y - p.radius - 10;
  w = 2 * p.radius + 26;
  h = p.valueY - p.y + p.radius + 26;
}

}  // namespace

void graphite::prepare(const Rect& bounds, double scale) {
  const artwork& art = theArtwork();
  // The brush takes the new scale before anything is drawn, because the resizing and the edge
  // widths from solidOf() depend on it.
  brush_.Reset(scale, art.font);
  plate_ = Image(bounds);
  pelmor::panelskin::Copy(plate_, brush_.Resized(art.plate, bounds.Dx(), bounds.Dy()), bounds);
  const painter p{brush_, plate_};

  p.label(kTitle, 360, 22, 22);
  // Hairlines between the dial section and the master dial, between the two
  // dial rows, and right of the lower row.
  for (const auto [x, y, w, h] : {std::array{549.0, 43.0, 1.0, 227.0}, {222.0, 158.0, 316.0, 1.0}, {382.0, 169.0, 1.0, 103.0}}) {
    brush_.Shade(
        plate_, kWhite,
        [&](double px, double py) { return 0.32 * p.solidOf(boxDistance(px, py, x + w / 2, y + h / 2, w / 2, h / 2)); },
        x, y, w, h);
  }

  for (const controlRow& row : kControls) {
    if (!row.editor.isDial()) continue;
    const facePlace& d = row.editor.place;
    const bool master = row.editor.widget == widgetKind::masterDial;
    const double size = master ? 16 : 13, line = master ? 54 : d.y - 50;
    const double wellW = master ? 93 : 62, wellH = master ? 26 : 19;
    const std::string_view text = row.editor.label;
    // Two-word labels break at the first space into lines above and below the label position; a
    // single word such as Attenuation stays on it.
    if (const size_t space = text.find(' '); space != std::string_view::npos) {
      p.label(text.substr(0, space), d.x, line - 0.48 * size, size);
      p.label(text.substr(space + 1), d.x, line + 0.55 * size, size);
    } else {
      p.label(text, d.x, line, size);
    }
    p.well(d.x, d.valueY, wellW, wellH);
    // 31 dots lie 9 degrees apart over the same 270-degree sweep as the pointer, so the first,
    // middle and last mark the values 0, 0.5 and 1.
    for (int i = 0; i <= 30; ++i) {
      const double theta = (i / 30.0 - 0.5) * 1.5 * std::numbers::pi;
      const double cx = d.x + (d.radius + 5) * std::sin(theta), cy = d.y - (d.radius + 5) * std::cos(theta);
      brush_.Shade(
          plate_, kWhite, [&](double px, double py) { return p.solidOf(discDistance(px, py, cx, cy, 0.88)); }, cx - 2,
          cy - 2, 4, 4);
    }
    const double r = d.radius;
    // The shadow's centre lies 5 units below the dial's. It is strongest up to r - 2 and fades out
    // at r + 9; the knob's picture comes afterwards and covers the inner part.
    brush_.Shade(
        plate_, kBlack,
        [&](double px, double py) {
          return 0.85 * smoothstep(std::clamp((r + 9 - length(px - d.x, py - d.y - 5)) / 11, 0.0, 1.0));
        },
        d.x - r - 9, d.y - r, 2 * r + 18, 2 * r + 15);
    brush_.Sprite(plate_, master ? art.master : art.knob, d.x - r, d.y - r, 2 * r, 2 * r);
  }

  for (const controlRow& row : kControls) {
    const editorRow& e = row.editor;
    // The read-out is a constant text, so it can be part of the plate instead of being redrawn
    // with the states.
    if (e.widget == widgetKind::display) {
      p.label(e.label, e.place.x, e.place.y, 12.5);
      p.well(e.place.x, e.place.valueY, 126, 20);
      p.lit(kFilterTypeShown, e.place.x, e.place.valueY, 12);
    }
  }
  for (const controlRow& row : kControls) {
    const editorRow& e = row.editor;
    if (e.widget != widgetKind::toggle) continue;
    const double x = e.place.x - kSwitchLabelLeft;
    if (e.enabled) {
      p.label(e.label, x, e.place.y, kSwitchLabelSize);
    } else {
      brush_.Text(plate_, kGrey, e.label, x, e.place.y, kSwitchLabelSize);
    }
  }
}

void graphite::Paint(const Image& image, double scale, std::span<const State> states) {
  // A change of scale or bounds makes the plate stale, and everything static is then rebuilt
  // before the copy below.
  if (plate_.Empty() || scale != brush_.Scale || image.Bounds() != plate_.Bounds()) prepare(image.Bounds(), scale);
  pelmor::panelskin::Copy(image, plate_, image.Bounds());

  const artwork& art = theArtwork();
  diagram input;
  for (const State& s : states) {
    // Feeding comes before the early exits below, since bypass is both a switch and an input of
    // the diagram.
    input.feed(s.ID, s.Value);
    // rowOf() indexes the table without a check, so larger IDs must be dropped here.
    if (s.ID >= kControlCount) continue;
    const editorRow& e = rowOf(s.ID).editor;
    if (e.widget == widgetKind::toggle) {
      painter{brush_, image}.switchAt(s, e.place, art);
      continue;
    }
    if (!e.isDial()) continue;
    const facePlace& d = e.place;
    double x, y, w, h;
    dialArea(d, x, y, w, h);
    // The part is cached under the dial's ID with the state as its key. The callback should
    // therefore depend on nothing that changes apart from s, or a stale picture could stay on
    // screen.
    brush_.Part(
        image, plate_, s.ID, s,
        [&](const Image& part) {
          const painter p{brush_, part};
          p.pointer(s, d.x, d.y, d.radius);
          // During typing the pointer is still drawn, but the well from the plate is left empty.
          if (s.Typing) return;
          // Longer texts shrink to fit the 62-unit well: 1.56 m has 6 characters and gets size 14,
          // 1.4 kHz has 7 and gets 12.5.
          const double size = e.widget == widgetKind::masterDial ? 18 : (s.Text.size() < 7 ? 14 : 12.5);
          p.lit(s.Text, d.x, d.valueY, size);
        },
        x, y, w, h);
  }

  // The fixed area holds the diagram at its extremes: with halfSpacing 74 the waves reach out to x
  // = 20, and with headY 228 the shoulders end at y = 250, inside 19 … 202 by 49 … 253.
  brush_.Part(
      image, plate_, kDiagramPart, input,
      [&](const Image& part) {
        const painter p{brush_, part};
        for (const diagramShape& shape : drawing(input)) std::visit([&](const auto& s) { p.shape(s); }, shape);
      },
      19, 49, 183, 204);
}

}  // namespace auralind
