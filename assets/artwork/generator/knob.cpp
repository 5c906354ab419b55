#include <cmath>

#include "pictures.h"
#include "steady_math.h"

namespace artgen {

namespace {

// Both knobs are laid out on their dial square, −1 … 1 each way (the knob's
// radius is 1), and fill it up to kEdge.
constexpr double kEdge = 0.975;

struct polar {
  double u, v, r, phi;
};

polar at(double x, double y) {
  const double u = x - 1, v = y - 1;
  return {u, v, std::sqrt(u * u + v * v), Atan2(v, u)};
}

// The azimuth of the light on the face.
double lightAzimuth() {
  const Vec3 l = Light();
  return Atan2(l.y, l.x);
}

// Spun (radially brushed) metal: fine concentric rings and the two bright
// wedges that a lamp draws across such a surface.
double spun(const polar& p, double base, double sheen, std::uint32_t seed) {
  const double rings = 0.6 * ValueNoise(p.r * 420, 0.5, seed) + 0.4 * ValueNoise(p.r * 1500, 3.5, seed + 1);
  const double c = Cos(p.phi - lightAzimuth());
  const double wedge = PowInt(c, 12) * 0.9 + c * c * std::fabs(c) * 0.25;
  const double fall = 1 - 0.25 * p.r;
  return (base + sheen * wedge * fall) * (0.93 + 0.14 * rings);
}

// Normal of a cone around the knob's axis tilted by `tilt` radians from the
// face, at azimuth phi.
Vec3 cone(double phi, double tilt) { return Normalize({Cos(phi) * Sin(tilt), Sin(phi) * Sin(tilt), Cos(tilt)}); }

// A thin bright line on an edge that faces the light.
double litEdge(double phi, int power) {
  const double c = Cos(phi - lightAzimuth());
  return c > 0 ? PowInt(c, power) : 0;
}

// The small knob: a dark knurled skirt, a lit chamfer and a brushed cap.
Pixel knobPixel(double x, double y, double pix) {
  const polar p = at(x, y);
  if (p.r > kEdge + pix) return {};
  constexpr double kCap = 0.74, kChamfer = 0.80;
  Colour c;
  if (p.r > kChamfer) {
    // Knurled skirt: 48 ridges on a steep cone.
    constexpr int kRidges = 48;
    const double q = p.phi * kRidges / (2 * kPi);
    const double s = Sin(2 * kPi * q);
    const Vec3 tangent{-Sin(p.phi), Cos(p.phi), 0};
    const Vec3 n = Normalize(cone(p.phi, 0.95) + tangent * (0.85 * s));
    double lum = Lit(n, 0.30, 0.55, 18) * 0.55;
    // Ridge crests catch a little more light, valleys stay dark.
    lum *= 0.75 + 0.25 * Cos(2 * kPi * q);
    c = Grey(lum) * Colour{0.95, 0.97, 1.0};
    // The lit outer edge and a dark line just inside it.
    c = Over(c, Grey(0.85), Cover(std::fabs(p.r - kEdge + 0.018) - 0.008, pix) * litEdge(p.phi, 3) * 0.9);
    c = Over(c, Grey(0.02), Cover(std::fabs(p.r - kChamfer - 0.012) - 0.01, pix) * 0.6);
  } else if (p.r > kCap) {
    // Chamfer between skirt and cap.
    const Vec3 n = cone(p.phi, 0.75);
    const double lum = Lit(n, 0.35, 0.9, 30);
    c = Grey(0.05 + 0.55 * lum) * Colour{0.97, 0.98, 1.0};
  } else {
    // Slightly dished cap of dark spun metal.
    const Vec3 n = Normalize({-p.u * 0.10, -p.v * 0.10, 1});
    const double lum = spun(p, 0.22, 0.30, 41) * (0.8 + 0.35 * Lit(n, 0.4, 0.0, 1));
    c = Grey(lum) * Colour{0.96, 0.98, 1.0};
    // The cap's rim catches the light on the far side from the lamp.
    c = Over(c, Grey(0.75), Cover(std::fabs(p.r - kCap + 0.012) - 0.007, pix) * litEdge(p.phi + kPi, 2) * 0.5);
  }
  return {c, Cover(p.r - kEdge, pix)};
}

// The master knob: a faceted skirt of flat planes and a large spun cap.
Pixel masterPixel(double x, double y, double pix) {
  const polar p = at(x, y);
  if (p.r > kEdge + pix) return {};
  constexpr int kFacets = 24;
  constexpr double kCap = 0.64, kCrown = 0.70;
  const double slot = 2 * kPi / kFacets;
  const double k = std::floor(p.phi / slot + 0.5);
  const double centre = k * slot;
  // Distance along the facet's normal: the skirt's outline is a polygon.
  const double across = p.r * Cos(p.phi - centre);
  const double outline = across - kEdge * Cos(slot / 2);
  Colour c;
  if (p.r > kCrown) {
    const Vec3 n = cone(centre, 0.62);
    // Facets brushed along the slope.
    const double along = p.r * Sin(p.phi - centre);
    const double brush = ValueNoise(along * 260 + k * 37, p.r * 6, 61) - 0.5;
    double lum = Lit(n, 0.32, 0.75, 14) * 0.62 + brush * 0.05;
    c = Grey(lum) * Colour{0.95, 0.97, 1.0};
    // Ridges between facets: a fine light line on the lit side.
    const double edge = std::fabs(p.r * Sin(p.phi - centre)) - p.r * Sin(slot / 2);
    c = Over(c, Grey(0.55 + 0.4 * litEdge(p.phi, 1)), Cover(-edge - 0.004, pix) * 0.45);
    // The outer lip.
    c = Over(c, Grey(0.9), Cover(std::fabs(outline + 0.014) - 0.007, pix) * litEdge(p.phi, 3) * 0.85);
    // A dark groove at the crown.
    c = Over(c, Grey(0.015), Cover(std::fabs(p.r - kCrown - 0.01) - 0.008, pix) * 0.8);
  } else if (p.r > kCap) {
    const Vec3 n = cone(p.phi, 0.8);
    const double lum = Lit(n, 0.35, 0.9, 26);
    c = Grey(0.04 + 0.6 * lum) * Colour{0.97, 0.98, 1.0};
  } else {
    const Vec3 n = Normalize({-p.u * 0.14, -p.v * 0.14, 1});
    const double lum = spun(p, 0.24, 0.34, 71) * (0.78 + 0.38 * Lit(n, 0.4, 0.0, 1));
    c = Grey(lum) * Colour{0.96, 0.98, 1.0};
    c = Over(c, Grey(0.8), Cover(std::fabs(p.r - kCap + 0.01) - 0.006, pix) * litEdge(p.phi + kPi, 2) * 0.55);
  }
  return {c, Cover(outline, pix)};
}

}  // namespace

Canvas Knob() {
  Canvas c(342, 356, 2, 2);
  const double pix = c.PixelUnits();
  c.Render(3, [pix](double x, double y, int, int) { return knobPixel(x, y, pix / 3); });
  return c;
}

Canvas Master() {
  Canvas c(626, 646, 2, 2);
  const double pix = c.PixelUnits();
  c.Render(2, [pix](double x, double y, int, int) { return masterPixel(x, y, pix / 2); });
  return c;
}

}  // namespace artgen
