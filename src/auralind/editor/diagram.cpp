/*
 * Turns normalised parameter values into the list of shapes that make up the loudspeaker picture.
 * The values are first converted to the units the diagram stores, then the two distances fix where
 * loudspeakers and head stand, and the drawing step builds the shapes around those positions.
 * Nothing is painted here: the shapes are returned by value, and their order in the list matters
 * because later ones cover earlier ones.
 */
#include "auralind/editor/diagram.h"

#include <cmath>

#include "auralind/controls/controls.h"
#include "auralind/controls/conversions.h"

namespace auralind {

void diagram::feed(std::uint32_t id, double value) {
  switch (id) {
    case kLoudspeakerDistance:
      speaker = centimetresAt(value);
      break;
    case kListenerDistance:
      listener = centimetresAt(value);
      break;
    case kRecursionSteps:
      // Storing the rounded count makes values with the same number of stages compare equal. A
      // value of 0.5 gives 1 + 0.5 * 15 = 8.5, which rounds to 8.
      steps = stagesAt(value);  // the stages the cascade runs
      break;
    case kAttenuation:
      db = decibelsAt(value);
      break;
    case kBypass:
      bypass = switchedOn(value);
      break;
    default:
      break;
  }
}

diagramGeometry geometry(const diagram& d) {
  // Both distances move the set-up on a square-root scale over their range.
  const double nearest = std::sqrt(rowOf(kLoudspeakerDistance).min);
  const double k = std::sqrt(rowOf(kLoudspeakerDistance).max) - nearest;
  // At 100 cm each, nearest is 1 and k about 21.36, so halfSpacing is 26 + 48 * 9 / 21.36, about
  // 46.2, and headY is 168 + 60 * sqrt(9 / 21.36), about 206.9. The listener distance must not
  // fall below the range's minimum, or the outer root gets a negative argument.
  return {26 + 48 * (std::sqrt(d.speaker) - nearest) / k,
          168 + 60 * std::sqrt((std::sqrt(d.listener) - nearest) / k)};
}

namespace {

constexpr double kCentre = 110, kSpeakerY = 81, kPathY = 102;
constexpr double kMark = 0.42;  // where the cross-out mark sits along a crosstalk path

// A loudspeaker cabinet with tweeter, woofer and three waves below it.
void speaker(std::vector<diagramShape>& out, double x, double y) {
  auto line = [&](double x1, double y1, double x2, double y2) { out.push_back(diagramLine{x1, y1, x2, y2, 1.3, 1}); };
  for (double v : {-1.0, 1.0}) {
    line(x + 14 * v, y - 13, x + 14 * v, y + 19);
    line(x + 14 * v, y - 13, x + 10 * v, y - 19);
  }
  line(x - 10, y - 19, x + 10, y - 19);
  line(x - 14, y - 13, x + 14, y - 13);
  line(x - 14, y + 19, x + 14, y + 19);
  out.push_back(diagramRing{x, y - 6, 3, 1.25});
  out.push_back(diagramRing{x, y + 8, 7.5, 1.25});
  out.push_back(diagramRing{x, y + 8, 4, 1});
  for (int i = 0; i < 3; ++i) out.push_back(diagramWave{x, y + 25 + 6 * i, 12.0 + 2 * i});
}

// The dashes of a crosstalk path from (x, y) along (a, b): `before` dashes
// up to 6 units short of the mark, `after` dashes from 6 units past it.
void dashes(std::vector<diagramShape>& out, double x, double y, double a, double b, int before, int after,
            double width, double strength) {
  const double length = std::hypot(a, b);
  auto dash = [&](double t0, double t1) {
    out.push_back(diagramLine{x + t0 * a, y + t0 * b, x + t1 * a, y + t1 * b, width, strength});
  };
  // Positions are fractions of the path, so 6 / length stands for 6 units. Each dash fills the
  // middle 68 % of its slot, and a count of zero skips the loop together with its division.
  const double t1 = kMark - 6 / length;
  for (int j = 0; j < before; ++j) {
    const double e = t1 / before;
    dash((j + 0.16) * e, (j + 0.84) * e);
  }
  const double t2 = kMark + 6 / length;
  for (int j = 0; j < after; ++j) {
    const double f = (1 - t2) / after;
    dash(t2 + (j + 0.16) * f, t2 + (j + 0.84) * f);
  }
}

}  // namespace

std::vector<diagramShape> drawing(const diagram& d) {
  std::vector<diagramShape> out;
  const diagramGeometry g = geometry(d);
  const double gain = gainOf(d.db);
  // Less attenuation gives brighter and thicker dashes: 0 dB yields strength 1 and width 1.6, -6
  // dB about 0.62 and 1.32.
  const double strength = 0.24 + 0.76 * gain, width = 0.85 + 0.75 * strength;
  for (double a : {-1.0, 1.0}) {
    const double x = kCentre + a * g.halfSpacing;
    speaker(out, x, kSpeakerY);
    out.push_back(diagramLine{x, kPathY, kCentre + 15 * a, g.headY - 3, 1.35, 1});
    // The crosstalk path ends beside the opposite ear.
    const double pa = -a * (10 + g.halfSpacing), pb = g.headY - 114;
    // The path ends at x = 110 - 10 * a, y = headY - 12, about 15.6 units from the head's centre,
    // where the ring has radius 15.
    if (d.bypass) {
      out.push_back(diagramLine{x, kPathY, x + pa, kPathY + pb, 1.3, 1});
      continue;
    }
    // The dashes are shared out in proportion to the mark's position and always add up to the step
    // count: 8 steps give 3 before and 5 after, 1 step gives 0 and 1.
    const int before = static_cast<int>(std::floor(kMark * d.steps + 0.5));
    dashes(out, x, kPathY, pa, pb, before, d.steps - before, width, strength);
    const double mx = x + kMark * pa, my = kPathY + kMark * pb;
    // The disc has to follow the dashes, whose glow it covers, and precede the two strokes of the
    // cross, which it would otherwise hide.
    out.push_back(diagramBlot{mx, my, 5});
    for (double v : {-1.0, 1.0}) out.push_back(diagramLine{mx - 3.5, my - 3.5 * v, mx + 3.5, my + 3.5 * v, 1.8, 1});
  }
  out.push_back(diagramRing{kCentre, g.headY, 15, 1.35});
  for (double v : {-1.0, 1.0}) {
    out.push_back(diagramLine{kCentre + 16 * v, g.headY - 3, kCentre + 16 * v, g.headY + 4, 2, 1});
    out.push_back(diagramLine{kCentre + 10 * v, g.headY + 12, kCentre + 25 * v, g.headY + 18, 1.3, 1});
    out.push_back(diagramLine{kCentre + 25 * v, g.headY + 18, kCentre + 28 * v, g.headY + 22, 1.3, 1});
  }
  out.push_back(diagramLine{82, g.headY + 22, 138, g.headY + 22, 1.3, 1});
  return out;
}

}  // namespace auralind
