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

// A weak second lamp from the lower right that keeps the shadowed side of a
// knob apart from the plate.
Vec3 fillLight() { return Normalize({0.55, 0.7, 0.45}); }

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

// The chamfer ring round a cap, lit on the lamp's side.
Colour chamfer(const polar& p) {
  const double lum = Lit(cone(p.phi, 0.8), 0.35, 0.9, 26);
  return Grey(0.04 + 0.58 * lum) * Colour{0.97, 0.98, 1.0};
}

// A slightly dished cap of dark spun metal of the given radius, its rim catching
// the light on the far side from the lamp.
Colour cap(const polar& p, double radius, double dish, std::uint32_t seed, double pix) {
  const Vec3 n = Normalize({-p.u * dish, -p.v * dish, 1});
  const double lum = spun(p, 0.23, 0.30, seed) * (0.79 + 0.37 * Lit(n, 0.4, 0.0, 1));
  const Colour c = Grey(lum) * Colour{0.96, 0.98, 1.0};
  return Over(c, Grey(0.78), Cover(std::fabs(p.r - radius + 0.011) - 0.0065, pix) * litEdge(p.phi + kPi, 2) * 0.55);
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
    double lum = Lit(n, 0.30, 0.55, 18) * 0.55 + 0.06 * Clamp01(Dot(n, fillLight()));
    // Ridge crests catch a little more light, valleys stay dark.
    lum *= 0.75 + 0.25 * Cos(2 * kPi * q);
    c = Grey(lum) * Colour{0.95, 0.97, 1.0};
    // The lit outer edge and a dark line just inside it.
    c = Over(c, Grey(0.85), Cover(std::fabs(p.r - kEdge + 0.018) - 0.008, pix) * (0.12 + 0.78 * litEdge(p.phi, 3)));
    c = Over(c, Grey(0.02), Cover(std::fabs(p.r - kChamfer - 0.012) - 0.01, pix) * 0.6);
  } else if (p.r > kCap) {
    c = chamfer(p);
  } else {
    c = cap(p, kCap, 0.10, 41, pix);
  }
  return {c, Cover(p.r - kEdge, pix)};
}

// The master knob: a skirt of flat facets, each catching the lamp on its own,
// a lit chamfer and a stepped spun cap.
Pixel masterPixel(double x, double y, double pix) {
  const polar p = at(x, y);
  if (p.r > kEdge + pix) return {};
  constexpr int kFacets = 20;
  constexpr double kCap = 0.655, kCrown = 0.715, kStep = 0.43;
  const double slot = 2 * kPi / kFacets;
  const double k = std::floor(p.phi / slot + 0.5);
  const double centre = k * slot;
  // Distance along the facet's normal: the skirt's outline is a polygon.
  const double across = p.r * Cos(p.phi - centre);
  const double outline = across - kEdge * Cos(slot / 2);
  Colour c;
  if (p.r > kCrown) {
    const Vec3 n = cone(centre, 0.80);
    // Facets brushed along the slope.
    const double along = p.r * Sin(p.phi - centre);
    const double brush = ValueNoise(along * 300 + k * 37, p.r * 5, 61) - 0.5;
    const double facing = Clamp01(Dot(n, Light()));
    const double fill = Clamp01(Dot(n, fillLight()));
    const double lum = 0.06 + 0.34 * facing * facing + 0.07 * fill +
                       0.5 * PowInt(Clamp01(Dot(n, Normalize(Light() + Vec3{0, 0, 1}))), 12) + brush * 0.035;
    c = Grey(lum) * Colour{0.95, 0.97, 1.0};
    // Ridges between facets: bright towards the lamp, dark creases away from it.
    const double edge = -(std::fabs(along) - p.r * Sin(slot / 2));
    const double lamp = litEdge(centre + slot / 2 * (p.phi > centre ? 1 : -1), 1);
    c = Over(c, lamp > 0.3 ? Grey(0.65) : Grey(0.02), Cover(edge - 0.003, pix) * (lamp > 0.3 ? lamp : 0.5));
    // The outer lip.
    c = Over(c, Grey(0.9), Cover(std::fabs(outline + 0.012) - 0.006, pix) * (0.1 + 0.7 * litEdge(p.phi, 3)));
    // A dark groove at the crown.
    c = Over(c, Grey(0.015), Cover(std::fabs(p.r - kCrown - 0.008) - 0.008, pix) * 0.85);
  } else if (p.r > kCap) {
    c = chamfer(p);
  } else {
    c = cap(p, kCap, 0.14, 71, pix);
    // A fine step between the cap's centre and its outer band.
    const double step = p.r - kStep;
    c = Over(c, Grey(0.03), Cover(std::fabs(step + 0.004) - 0.004, pix) * 0.7);
    c = Over(c, Grey(0.75), Cover(std::fabs(step - 0.006) - 0.003, pix) * litEdge(p.phi + kPi, 2) * 0.6);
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
