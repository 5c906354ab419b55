#include <cmath>

#include "pictures.h"
#include "steady_math.h"

namespace artgen {

namespace {

// Laid out on the switch's 42 × 20 rectangle.
constexpr double kW = 42, kH = 20;

Pixel switchPixel(double x, double y, bool on, double pix) {
  const double cx = x - kW / 2, cy = y - kH / 2;
  const double body = RoundedBox(cx, cy, kW / 2, kH / 2, kH / 2);
  if (body > pix) return {};
  // Black body with a lit upper lip.
  Colour c = Grey(0.035) + Grey(0.03 * (1 - y / kH));
  const double lip = std::fabs(body + 0.7) - 0.45;
  c = Over(c, Grey(0.40), Cover(lip, pix) * Clamp01(0.5 - cy / 6) * 0.85);
  c = Over(c, Grey(0.14), Cover(lip, pix) * Clamp01(cy / 6) * 0.6);
  // The slot.
  const double slot = RoundedBox(cx, cy, kW / 2 - 2.6, kH / 2 - 2.6, kH / 2 - 2.6);
  Colour s = Grey(0.010);
  s = s + Grey(0.05 * Smoothstep(-1.2, 0, slot) * Clamp01(cy / 4));  // lit lower wall
  c = Over(c, s, Cover(slot, pix));
  // The button's shadow on the slot.
  const double bx = on ? kW - 12 : 12;
  const double shadow = RoundedBox(x - bx, y - kH / 2 - 1.2, 9.4, 7.2, 6.2);
  c = c * (1 - 0.8 * Smoothstep(1.8, -1.2, shadow));
  // Brushed metal button: a low cylinder across, lit from above.
  const double button = RoundedBox(x - bx, cy, 9, 6.6, 5.8);
  if (button < pix) {
    const double t = Clamp(cy / 6.6, -1, 1);
    const Vec3 n = Normalize({0.0, t * 0.9, 1});
    double lum = 0.16 + 0.42 * Lit(n, 0.35, 0.7, 14);
    const double brush = 0.6 * ValueNoise(x * 3, y * 40, 91) + 0.4 * ValueNoise(x * 9, y * 70, 92) - 0.5;
    lum *= 1 + brush * 0.22;
    // Three grip grooves across the middle.
    for (int g = -1; g <= 1; ++g) {
      const double gx = std::fabs(x - bx - g * 2.6);
      lum -= 0.16 * Cover(gx - 0.35, pix) * Smoothstep(5.2, 3.0, std::fabs(cy));
      lum += 0.10 * Cover(std::fabs(x - bx - g * 2.6 - 0.6) - 0.2, pix) * Smoothstep(5.2, 3.0, std::fabs(cy));
    }
    Colour m = Grey(lum) * Colour{0.97, 0.98, 1.0};
    // Lit upper edge, dark lower edge.
    m = Over(m, Grey(0.95), Cover(std::fabs(button + 0.45) - 0.3, pix) * Clamp01(-cy / 4) * 0.8);
    m = Over(m, Grey(0.08), Cover(std::fabs(button + 0.3) - 0.3, pix) * Clamp01(cy / 4) * 0.8);
    c = Over(c, m, Cover(button, pix));
  }
  return {c, Cover(body, pix)};
}

}  // namespace

Canvas SlideSwitch(bool on) {
  Canvas c(444, 212, kW, kH);
  const double pix = c.PixelUnits();
  c.Render(3, [pix, on](double x, double y, int, int) { return switchPixel(x, y, on, pix / 3); });
  return c;
}

}  // namespace artgen
