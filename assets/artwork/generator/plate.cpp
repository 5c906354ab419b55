#include <cmath>

#include "pictures.h"
#include "steady_math.h"

namespace artgen {

namespace {

constexpr double kW = 720, kH = 300;
constexpr double kCorner = 14;  // radius of the plate's corners
constexpr double kBevel = 3.2;  // width of its chamfered edge

// The display window: the diagram area of the face and its frame.
constexpr double kWinX = 110.5, kWinY = 151, kWinHW = 91.5, kWinHH = 102;

constexpr Colour kGraphite{0.150, 0.155, 0.163};

// Horizontally brushed metal: streaks much longer than they are wide at a few
// scales, a faint cloudiness and a fine grain; (px, py) in source pixels.
double brushed(double px, double py, int i, int j) {
  const double streaks = 0.42 * ValueNoise(px / 380, py / 0.85, 11) + 0.33 * ValueNoise(px / 120, py / 0.6, 12) +
                         0.25 * ValueNoise(px / 45, py / 1.7, 13);
  const double cloud = ValueNoise(px / 520, py / 140, 14) - 0.5;
  const double grain = Unit(Hash(i, j, 15)) - 0.5;
  return (streaks - 0.5) * 0.085 + cloud * 0.03 + grain * 0.018;
}

// Distance to the plate's outline and its outward gradient.
double plateDistance(double x, double y) { return RoundedBox(x - kW / 2, y - kH / 2, kW / 2, kH / 2, kCorner); }

double windowDistance(double x, double y, double grow, double radius) {
  return RoundedBox(x - kWinX, y - kWinY, kWinHW + grow, kWinHH + grow, radius);
}

void gradient(double (*d)(double, double), double x, double y, double& gx, double& gy) {
  constexpr double e = 0.05;
  gx = (d(x + e, y) - d(x - e, y)) / (2 * e);
  gy = (d(x, y + e) - d(x, y - e)) / (2 * e);
}

// Light falling on the plate: brighter towards the top, a soft vignette.
double illumination(double x, double y) {
  const double nx = (x - kW / 2) / (kW / 2), ny = (y - kH * 0.42) / (kH / 2);
  const double vignette = 1 - 0.30 * Smoothstep(0.35, 1.45, std::sqrt(nx * nx * 0.55 + ny * ny * 0.8));
  const double top = 1 + 0.10 * (1 - y / kH);
  return vignette * top;
}

// Amber rule at the title's height, brightest next to the title.
double rule(double x, double y, double x1, double x2, bool fadeLeft, double pix) {
  const double d = Segment(x, y, x1, 22, x2, 22) - 0.55;
  const double along = fadeLeft ? Smoothstep(x1, x1 + 60, x) : Smoothstep(x2, x2 - 60, x);
  return Cover(d, pix) * (0.35 + 0.65 * along);
}

double ruleGlow(double x, double y, double x1, double x2) {
  const double d = Segment(x, y, x1, 22, x2, 22);
  return Exp(-d * d / 2.2) * 0.22;
}

// A countersunk slotted screw at (cx, cy), its slot turned by `turn`.
Colour screw(Colour under, double x, double y, double cx, double cy, double turn, double pix) {
  const double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
  constexpr double kHead = 4.3;
  // The countersink: a dark ring around the head.
  Colour c = Over(under, Grey(0.02), Cover(r - kHead - 0.9, pix * 1.5) * 0.75);
  if (r > kHead + pix) return c;
  // Gently domed head lit from the upper left.
  const Vec3 n = Normalize({dx / kHead * 0.5, dy / kHead * 0.5, 1});
  Colour head = Grey(0.10 + 0.36 * Lit(n, 0.45, 0.35, 12)) * Colour{0.98, 0.99, 1.02};
  // The slot, with its lower wall catching the light.
  const double ca = Cos(turn), sa = Sin(turn);
  const double across = -dx * sa + dy * ca;
  head = Over(head, Grey(0.025), Cover(std::fabs(across) - 0.55, pix));
  head = Over(head, Grey(0.36), Cover(std::fabs(across - 0.55) - 0.14, pix) * 0.7);
  // A thin dark edge round the head.
  head = Over(head, Grey(0.04), Cover(std::fabs(r - kHead + 0.2) - 0.2, pix) * 0.7);
  return Over(c, head, Cover(r - kHead, pix));
}

// The display window: a recess in the plate, a black bezel with an amber rim
// and the dark glass behind the diagram.
Colour window(Colour plate, double x, double y, double pix) {
  const double recess = windowDistance(x, y, 7.5, 14);
  if (recess > 3) return plate;
  Colour c = plate;
  // Shadow cast by the recess edge onto the plate below and right of it.
  c = c * (1 - 0.35 * Smoothstep(3, -0.5, recess));
  // The recess wall: dark along the top, lit along the bottom.
  double gx, gy;
  gradient([](double px, double py) { return windowDistance(px, py, 7.5, 14); }, x, y, gx, gy);
  const double facing = -(gx * -0.45 + gy * -0.89);  // towards the light = lit for a recess
  const Colour wall = Grey(0.10 + 0.16 * Clamp01(facing) - 0.05 * Clamp01(-facing));
  c = Over(c, wall, Cover(recess, pix));
  // Black bezel.
  const double bezel = windowDistance(x, y, 5.4, 12);
  c = Over(c, Grey(0.028), Cover(bezel, pix));
  // Its lit upper lip.
  c = Over(c, Grey(0.22), Cover(std::fabs(bezel + 0.4) - 0.35, pix) * Clamp01(0.2 - gy) * 0.8);
  // Amber rim.
  const double rim = windowDistance(x, y, 2.6, 9.5);
  const Colour amber = Rgb8(232, 158, 58);
  c = Over(c, amber, Exp(-rim * rim / 1.6) * 0.18);
  c = Over(c, amber, Cover(std::fabs(rim) - 0.55, pix) * 0.95);
  c = Over(c, Rgb8(255, 214, 150), Cover(std::fabs(rim) - 0.18, pix) * 0.45);
  // Glass: near black, a soft sheen towards the top and a faint dot grid.
  const double glass = windowDistance(x, y, 1.2, 8);
  if (glass < pix) {
    const double t = (y - (kWinY - kWinHH)) / (2 * kWinHH);
    Colour g = Grey(0.020) + Colour{0.010, 0.008, 0.006} * (1 - t);
    const double gxp = std::fmod(x - 19 + 600, 10.0) - 5, gyp = std::fmod(y - 49 + 600, 10.0) - 5;
    const double dot = std::sqrt(gxp * gxp + gyp * gyp);
    g = Over(g, Rgb8(120, 72, 24), Cover(dot - 0.42, pix) * 0.22);
    // The glass catches the lamp towards its upper left.
    const double diagonal = ((x - 19) + 1.2 * (y - 49)) / (183 + 1.2 * 204);
    g = g + Colour{0.030, 0.031, 0.034} * Smoothstep(0.62, 0.05, diagonal);
    // Inner shadow under the bezel's top edge.
    g = g * (1 - 0.6 * Smoothstep(-6, 0, glass) * Clamp01(0.5 - gy));
    c = Over(c, g, Cover(glass, pix));
  }
  return c;
}

Pixel platePixel(double x, double y, int i, int j, double pix) {
  const double px = x * (1932 / kW), py = y * (814 / kH);
  const double d = plateDistance(x, y);
  Colour c = kGraphite * illumination(x, y) + Grey(brushed(px, py, i, j));
  // Chamfered edge, lit from the upper left, with a bright crest and a dark
  // outer line.
  if (d > -kBevel - 1) {
    double gx, gy;
    gradient(plateDistance, x, y, gx, gy);
    const double facing = gx * -0.45 + gy * -0.89;
    const double inBevel = Smoothstep(-kBevel - 0.6, -kBevel + 0.4, d);
    c = c + Grey(inBevel * (0.11 * facing + 0.02));
    c = Over(c, Grey(0.42), Cover(std::fabs(d + kBevel) - 0.25, pix) * Clamp01(facing + 0.3) * 0.55);
    c = Over(c, Grey(0.015), Cover(std::fabs(d + 0.35) - 0.35, pix) * 0.8);
  }
  // The rules beside the title.
  const Colour amber = Rgb8(240, 166, 62);
  const double glow = ruleGlow(x, y, 22, 220) + ruleGlow(x, y, 500, 698);
  c = Over(c, amber, glow);
  c = Over(c, amber, rule(x, y, 22, 220, true, pix) + rule(x, y, 500, 698, false, pix));
  c = window(c, x, y, pix);
  // Screws in the corners.
  const double turns[4] = {0.55, 2.2, 1.3, 0.2};
  const double sx[2] = {13, kW - 13}, sy[2] = {13, kH - 13};
  for (int k = 0; k < 4; ++k) {
    const double cx = sx[k % 2], cy = sy[k / 2];
    if (std::fabs(x - cx) < 7 && std::fabs(y - cy) < 7) c = screw(c, x, y, cx, cy, turns[k], pix);
  }
  // Outside the rounded corners: the host's dark backdrop.
  return {Over(Grey(0.035), c, Cover(d, pix)), 1};
}

}  // namespace

Vec3 Light() { return Normalize({-0.42, -0.62, 0.66}); }

double Lit(Vec3 n, double diffuse, double specular, int sharpness) {
  const Vec3 l = Light();
  const Vec3 h = Normalize(l + Vec3{0, 0, 1});
  const double nl = Dot(n, l), nh = Dot(n, h);
  return 0.18 + diffuse * (nl > 0 ? nl : 0) + specular * (nh > 0 ? PowInt(nh, sharpness) : 0);
}

Canvas Plate() {
  Canvas c(1932, 814, kW, kH);
  const double pix = c.PixelUnits();
  c.Render(1, [pix](double x, double y, int i, int j) { return platePixel(x, y, i, j, pix); });
  return c;
}

}  // namespace artgen
