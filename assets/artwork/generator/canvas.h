// A picture being generated: straight-alpha colour in 0..1 per pixel, filled
// from a function of the pixel's position in the picture's own units, and
// written out as 8-bit PNG or JPEG.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour operator+(Colour a, Colour b);
Colour operator*(Colour a, double k);
Colour operator*(Colour a, Colour b);
Colour Mix(Colour a, Colour b, double t);
Colour Grey(double v);
Colour Rgb8(int r, int g, int b);

// Straight-alpha colour.
struct Pixel {
  Colour c;
  double a = 0;
};

// `top` composited over `bottom` with extra coverage `k`.
Pixel Over(Pixel bottom, Pixel top, double k = 1);
Colour Over(Colour bottom, Colour top, double k);

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
Vec3 Normalize(Vec3 v);
double Dot(Vec3 a, Vec3 b);
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double k);

// Distances in the picture's units, negative inside.
double RoundedBox(double x, double y, double halfWidth, double halfHeight, double radius);
double Segment(double px, double py, double x1, double y1, double x2, double y2);
// Coverage of a shape edge at distance d for a blur of `width` units.
double Cover(double d, double width);

class Canvas {
 public:
  // A picture of width × height pixels covering unitsWide × unitsHigh units.
  Canvas(int width, int height, double unitsWide, double unitsHigh);

  int Width() const { return width_; }
  int Height() const { return height_; }
  double PixelUnits() const;  // the larger side of one pixel, in units

  // Every pixel from f(x, y, pixelX, pixelY), averaged over samples × samples
  // points spread over the pixel (premultiplied).
  void Render(int samples, const std::function<Pixel(double x, double y, int i, int j)>& f);

  // 8-bit samples, RGBA or RGB, with seeded dither against banding.
  std::vector<std::uint8_t> Quantize(int channels, std::uint32_t seed) const;

  bool WritePng(const std::string& path, std::uint32_t seed) const;
  bool WriteJpeg(const std::string& path, std::uint32_t seed, int quality) const;

 private:
  int width_, height_;
  double unitsWide_, unitsHigh_;
  std::vector<Pixel> pixels_;
};

}  // namespace artgen
