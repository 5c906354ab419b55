// The drawing Context: paints anti-aliased shapes into a caller-owned RGBA
// image. Coordinates are pixels of the image, origin top left, y down;
// pixel (i, j) covers the unit square from (i, j) to (i + 1, j + 1).
#pragma once

#include <memory>

#include "raster/basics/color.h"
#include "raster/context/engine2d.h"
#include "raster/context/image.h"

namespace pelmor::raster {

class Context {
 public:
  explicit Context(const Image& image);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Fill and line colour.
  void SetColor(const Color& c);
  // Line colour only.
  void SetStrokeColor(const Color& c);
  void SetLineWidth(double w);

  // Every pixel := color exactly; the current path is emptied.
  void Clear(const Color& color);
  void FillRectangle(double x, double y, double w, double h);
  void FillCircle(double cx, double cy, double r);
  // All corners with radius r, scaled down so that two corners fit each side.
  void FillRoundedRectangle(double x, double y, double w, double h, double r);

  // The current path, stroked with round caps and round joins. Points that
  // are not finite numbers are skipped.
  void BeginPath();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Stroke();

  Engine2D& Engine() { return engine_; }
  const Image& GetImage() const { return image_; }

 private:
  Engine2D engine_;
  Image image_;
  int width_;
  int height_;
  double lineWidth_ = 1.0;
};

// A context drawing into image; null for a null image.
std::unique_ptr<Context> NewContextForImage(const Image* image);

}  // namespace pelmor::raster
