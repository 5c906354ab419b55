/*
 * Holds the drawing toolkit: colour and vector arithmetic, shape distances and the pixel buffer
 * they end up in. A picture function turns distances into coverage and layers colours with Over;
 * Render averages its results into the buffer, and the writers pass that through Quantize to the
 * stb encoder. Colours are not limited to 0..1 until Quantize, so highlights may overshoot on the
 * way.
 */
#include "canvas.h"

#include <cmath>

#include "steady_math.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace artgen {

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Colour operator*(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Colour Mix(Colour a, Colour b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }
Colour Grey(double v) { return {v, v, v}; }
Colour Rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

Colour Over(Colour bottom, Colour top, double k) { return Mix(bottom, top, Clamp01(k)); }

Pixel Over(Pixel bottom, Pixel top, double k) {
  // Half-covering top over half-covering bottom gives a = 0.5 + 0.5 × 0.5 = 0.75. Dividing by it
  // returns to straight alpha, with the top weighing 0.5 / 0.75, or two thirds.
  const double ta = Clamp01(top.a * k);
  const double a = ta + bottom.a * (1 - ta);
  if (a <= 0) return {};
  const Colour c = (top.c * ta + bottom.c * (bottom.a * (1 - ta))) * (1 / a);
  return {c, a};
}

Vec3 Normalize(Vec3 v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return n > 0 ? Vec3{v.x / n, v.y / n, v.z / n} : v;
}
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }

double RoundedBox(double x, double y, double halfWidth, double halfHeight, double radius) {
  // Measures from the box shrunk by the radius, then takes the radius off again, which rounds the
  // corners. At the centre of a 9 × 6.6 half-size box with radius 5.8, q is (−3.2, −0.8), so the
  // result is −0.8 − 5.8 = −6.6.
  const double qx = std::fabs(x) - halfWidth + radius, qy = std::fabs(y) - halfHeight + radius;
  const double ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
  const double inside = qx > qy ? qx : qy;
  return std::sqrt(ox * ox + oy * oy) + (inside < 0 ? inside : 0) - radius;
}

double Segment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double l2 = dx * dx + dy * dy;
  // Clamping t gives the line round ends; a segment of zero length becomes a plain distance to its
  // point.
  const double t = l2 > 0 ? Clamp01(((px - x1) * dx + (py - y1) * dy) / l2) : 0;
  const double ex = px - (x1 + t * dx), ey = py - (y1 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Falls from 1 at d = −width/2 through 0.5 on the edge to 0 at +width/2; width must be positive.
double Cover(double d, double width) { return Clamp01(0.5 - d / width); }

// Pixels start out transparent black, so Render has to run before a writer.
Canvas::Canvas(int width, int height, double unitsWide, double unitsHigh)
    : width_(width), height_(height), unitsWide_(unitsWide), unitsHigh_(unitsHigh),
      pixels_(static_cast<size_t>(width) * height) {}

double Canvas::PixelUnits() const {
  const double sx = unitsWide_ / width_, sy = unitsHigh_ / height_;
  return sx > sy ? sx : sy;
}

void Canvas::Render(int samples, const std::function<Pixel(double, double, int, int)>& f) {
  const double sx = unitsWide_ / width_, sy = unitsHigh_ / height_;
  for (int j = 0; j < height_; ++j) {
    for (int i = 0; i < width_; ++i) {
      Colour sum;
      double alpha = 0;
      for (int b = 0; b < samples; ++b) {
        for (int a = 0; a < samples; ++a) {
          const double x = (i + (a + 0.5) / samples) * sx, y = (j + (b + 0.5) / samples) * sy;
          const Pixel p = f(x, y, i, j);
          // Weighting by alpha keeps empty samples from darkening an edge: one opaque white sample
          // among four gives white at alpha 0.25.
          sum = sum + p.c * p.a;
          alpha += p.a;
        }
      }
      Pixel& out = pixels_[static_cast<size_t>(j) * width_ + i];
      out.a = alpha / (samples * samples);
      out.c = alpha > 0 ? sum * (1 / alpha) : Colour{};
    }
  }
}

std::vector<std::uint8_t> Canvas::Quantize(int channels, std::uint32_t seed) const {
  std::vector<std::uint8_t> out(pixels_.size() * channels);
  auto level = [](double v, double dither) {
    // Dither in [0, 1) before the floor keeps the average: a level of 100.25 becomes 101 for about
    // a quarter of the pixels and 100 for the rest.
    const double q = std::floor(Clamp01(v) * 255 + dither);
    return static_cast<std::uint8_t>(q > 255 ? 255 : q);
  };
  for (int j = 0; j < height_; ++j) {
    for (int i = 0; i < width_; ++i) {
      const size_t n = static_cast<size_t>(j) * width_ + i;
      const Pixel& p = pixels_[n];
      std::uint8_t* o = &out[n * channels];
      const double c[3] = {p.c.r, p.c.g, p.c.b};
      // A separate seed per channel keeps the three dither patterns from moving together.
      for (int k = 0; k < 3; ++k) o[k] = level(c[k], Unit(Hash(i, j, seed + k)));
      // A constant 0.5 is plain rounding, so alpha gets no noise.
      if (channels == 4) o[3] = level(p.a, 0.5);
    }
  }
  return out;
}

bool Canvas::WritePng(const std::string& path, std::uint32_t seed) const {
  const std::vector<std::uint8_t> data = Quantize(4, seed);
  return stbi_write_png(path.c_str(), width_, height_, 4, data.data(), width_ * 4) != 0;
}

bool Canvas::WriteJpeg(const std::string& path, std::uint32_t seed, int quality) const {
  // Alpha is dropped, not blended with a background, so the picture should be opaque.
  const std::vector<std::uint8_t> data = Quantize(3, seed);
  return stbi_write_jpg(path.c_str(), width_, height_, 3, data.data(), quality) != 0;
}

}  // namespace artgen
