/*
 * Builds each shape in the engine's single path and then has the engine draw it. The filled shapes
 * empty that path first and leave their own outline in it, so a fill discards a path begun with
 * BeginPath, and a Stroke right after it outlines the filled shape. Stroke keeps the path, which
 * can then be extended and stroked again.
 */
#include "raster/context/drawing_context.h"

#include <cmath>

namespace pelmor::raster {
namespace {

constexpr Color kOpaqueBlack{0, 0, 0, 255};

bool finite(double a) { return std::isfinite(a); }
// Peels off one argument per call until the single-argument overload ends the recursion.
template <class... T>
bool finite(double a, T... rest) {
  return std::isfinite(a) && finite(rest...);
}

}  // namespace

Context::Context(const Image& image) : image_(image), width_(image.Width), height_(image.Height) {
  engine_.Attach(image.Pix, image.Width, image.Height, image.Stride);
  // Has to follow Attach, which sets the fill to white.
  engine_.FillColor(kOpaqueBlack);
  engine_.LineColor(kOpaqueBlack);
  engine_.LineWidth(1.0);
}

std::unique_ptr<Context> NewContextForImage(const Image* image) {
  if (image == nullptr) return nullptr;
  return std::make_unique<Context>(*image);
}

void Context::SetColor(const Color& c) {
  engine_.FillColor(c);
  engine_.LineColor(c);
}

void Context::SetStrokeColor(const Color& c) { engine_.LineColor(c); }

void Context::SetLineWidth(double w) {
  lineWidth_ = w;
  engine_.LineWidth(w);
}

void Context::Clear(const Color& color) {
  engine_.ClearAll(color);
  engine_.ResetPath();
}

void Context::FillRectangle(double x, double y, double w, double h) {
  // Emptied before the test, so a rejected call still discards the earlier path.
  engine_.ResetPath();
  if (!finite(x, y, w, h)) return;
  engine_.MoveTo(x, y);
  engine_.LineTo(x + w, y);
  engine_.LineTo(x + w, y + h);
  engine_.LineTo(x, y + h);
  engine_.ClosePolygon();
  engine_.DrawPath(DrawPathFlag::DrawFill);
}

void Context::FillCircle(double cx, double cy, double r) {
  engine_.ResetPath();
  if (!finite(cx, cy, r)) return;
  engine_.AddEllipse(cx, cy, r, r, Direction::CCW);
  engine_.DrawPath(DrawPathFlag::DrawFill);
}

void Context::FillRoundedRectangle(double x, double y, double w, double h, double r) {
  engine_.ResetPath();
  if (!finite(x, y, w, h, r)) return;
  engine_.AddRoundedRect(x, y, x + w, y + h, r > 0 ? r : 0);
  engine_.DrawPath(DrawPathFlag::DrawFill);
}

void Context::BeginPath() { engine_.ResetPath(); }

// After a skipped point, the next accepted LineTo continues from the last point stored.
void Context::MoveTo(double x, double y) {
  if (finite(x, y)) engine_.MoveTo(x, y);
}

void Context::LineTo(double x, double y) {
  if (finite(x, y)) engine_.LineTo(x, y);
}

void Context::Stroke() { engine_.DrawPath(DrawPathFlag::DrawStroke); }

}  // namespace pelmor::raster
