/*
 * Records shapes as a path and, on DrawPath, pulls its vertices through the curve converter, for
 * strokes also the stroker, then the transform, into the rasterizer, whose scanlines are rendered
 * in one solid colour. Attach has to come first: without a renderer, drawing and clearing do
 * nothing. DrawPath leaves the path in place, so the caller empties it between shapes.
 */
#include "raster/context/engine2d.h"

#include <algorithm>
#include <cmath>

#include "raster/shapes/ellipse.h"
#include "raster/shapes/rounded_rect.h"

namespace pelmor::raster {

Engine2D::Engine2D() { updateRasterizerGamma(); }

void Engine2D::Attach(std::span<uint8_t> bytes, int width, int height, int stride) {
  rbuf_ = RenderingBuffer{bytes, width, height, stride};
  transform_ = TransAffine{};
  LineWidth(1.0);
  convStroke_.Stroker().SetWidthEpsilon(1.0 / 2048.0);
  lineColor_ = Color{0, 0, 0, 255};
  fillColor_ = Color{255, 255, 255, 255};
  // Set before initializeRendering, which applies this box to the new renderer.
  clipBox_ = {0, 0, double(width), double(height)};
  lineCap_ = LineCap::Round;
  lineJoin_ = LineJoin::Round;
  masterAlpha_ = 1.0;
  antiAliasGamma_ = 1.0;
  blendMode_ = 0;
  initializeRendering();
  updateRasterizerGamma();
}

void Engine2D::initializeRendering() {
  // The renderer is built from pixfmt_, so it is dropped first and created last. A width or height
  // of 0 or less leaves both empty.
  renderer_.reset();
  pixfmt_.reset();
  if (rbuf_.Width <= 0 || rbuf_.Height <= 0) return;
  pixfmt_.emplace(rbuf_);
  renderer_.emplace(*pixfmt_);
  ClipBox(clipBox_[0], clipBox_[1], clipBox_[2], clipBox_[3]);
  rasterizer_.Reset();
  rasterizer_.ClipBox(0, 0, rbuf_.Width, rbuf_.Height);
}

void Engine2D::ClipBox(double x1, double y1, double x2, double y2) {
  clipBox_ = {x1, y1, x2, y2};
  // Converting an out-of-range double to int is undefined, so 1e12 is clamped to 2147483647 and
  // not-a-number becomes 0.
  auto toInt = [](double v) {
    if (!(v == v)) return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
  };
  if (renderer_) renderer_->ClipBox(toInt(x1), toInt(y1), toInt(x2), toInt(y2));
  rasterizer_.ClipBox(x1, y1, x2, y2);
}

void Engine2D::ClearAll(const Color& color) {
  if (renderer_) renderer_->Clear(color);
}

void Engine2D::LineWidth(double w) {
  lineWidth_ = w;
  convStroke_.Stroker().SetWidth(w / 2);
}

void Engine2D::MasterAlpha(double a) {
  masterAlpha_ = a;
  updateRasterizerGamma();
}

void Engine2D::AntiAliasGamma(double g) {
  antiAliasGamma_ = g;
  updateRasterizerGamma();
}

// Rebuilds the coverage-to-alpha table, so it has to run after each change of master alpha or
// gamma. With master alpha 1 and gamma 2, coverage 64 gives floor(255 * sqrt(64 / 255)) = 127.
// Entry 0 stays 0, which keeps uncovered pixels unpainted.
void Engine2D::updateRasterizerGamma() {
  std::array<uint8_t, 256> table;
  const double m = masterAlpha_;
  // Rounds down and limits to 0..255; not-a-number fails both comparisons and gives 0.
  auto toByte = [](double v) {
    const double s = std::floor(255.0 * v);
    return uint8_t(s >= 255 ? 255 : (s > 0 ? s : 0));
  };
  for (int i = 0; i < 256; ++i) {
    if (antiAliasOff_) {
      table[size_t(i)] = i == 0 ? 0 : toByte(m);
    } else if (i == 0) {
      table[0] = 0;
    } else if (i == 255) {
      table[255] = toByte(m);
    } else {
      table[size_t(i)] = toByte(m * std::pow(i / 255.0, 1.0 / antiAliasGamma_));
    }
  }
  rasterizer_.SetGamma(table);
}

void Engine2D::AddEllipse(double cx, double cy, double rx, double ry, Direction dir) {
  Ellipse e(cx, cy, rx, ry, 0, dir == Direction::CW);
  double x = 0;
  double y = 0;
  e.Rewind(0);
  for (PathCommand cmd; !IsStop(cmd = e.Vertex(x, y));) {
    if (IsMoveTo(cmd)) {
      path_.MoveTo(x, y);
    } else if (IsVertex(cmd)) {
      path_.LineTo(x, y);
    }
  }
  // An end command from the ellipse matches neither branch above, so the outline is closed here.
  path_.ClosePolygon();
}

void Engine2D::AddRoundedRect(double x1, double y1, double x2, double y2, double r) {
  RoundedRect rr(x1, y1, x2, y2, r);
  // Has to run before the first Vertex call, or two corner arcs could be longer than the side they
  // share.
  rr.NormalizeRadius();
  double x = 0;
  double y = 0;
  rr.Rewind(0);
  for (PathCommand cmd; !IsStop(cmd = rr.Vertex(x, y));) {
    if (IsMoveTo(cmd)) {
      path_.MoveTo(x, y);
    } else if (IsVertex(cmd)) {
      path_.LineTo(x, y);
    } else if (IsEndPoly(cmd)) {
      path_.ClosePolygon();
    }
  }
}

template <class Source>
void Engine2D::addTransformed(Source& source) {
  double x = 0;
  double y = 0;
  source.Rewind(0);
  for (PathCommand cmd; !IsStop(cmd = source.Vertex(x, y));) {
    // End commands carry no point and pass untransformed. Since the stroker has already run, the
    // transform scales line widths too.
    if (IsVertex(cmd)) transform_.Transform(x, y);
    rasterizer_.AddVertex(x, y, cmd);
  }
}

void Engine2D::DrawPath(DrawPathFlag mode) {
  // Ties the approximation scale to the size on screen: a transform scaling both axes by 2 gives
  // sqrt(4 + 4) / sqrt(2) = 2.
  const double scale = transform_.WorldToScreenScalar(1.0);
  convCurve_.SetApproximationScale(scale);
  convStroke_.Stroker().SetApproxScale(scale);
  switch (mode) {
    case DrawPathFlag::DrawFill:
      renderFill(fillColor_);
      break;
    case DrawPathFlag::DrawStroke:
      renderStroke();
      break;
    case DrawPathFlag::DrawFillAndStroke:
      // Fill first, so that the inner half of the stroke lies on top of it.
      renderFill(fillColor_);
      renderStroke();
      break;
    case DrawPathFlag::DrawFillWithLineColor:
      renderFill(lineColor_);
      break;
  }
}

void Engine2D::renderFill(const Color& color) {
  if (!renderer_) return;
  rasterizer_.Reset();
  rasterizer_.SetFillingRule(evenOddFlag_ ? FillingRule::EvenOdd : FillingRule::NonZero);
  addTransformed(convCurve_);
  renderSolid(color);
}

void Engine2D::renderStroke() {
  if (!renderer_) return;
  rasterizer_.Reset();
  // Stroke outlines can overlap themselves; even-odd would cut holes there, so the fill setting is
  // not used.
  rasterizer_.SetFillingRule(FillingRule::NonZero);
  MathStroke& stroker = convStroke_.Stroker();
  stroker.SetWidth(lineWidth_ / 2);
  stroker.SetLineCap(lineCap_);
  stroker.SetLineJoin(lineJoin_);
  addTransformed(convStroke_);
  renderSolid(lineColor_);
}

void Engine2D::renderSolid(const Color& color) {
  const unsigned m = unsigned(int64_t(255.0 * std::clamp(masterAlpha_, 0.0, 1.0))) & 0xFF;
  Color c = color;
  c.A = uint8_t(unsigned(color.A) * m / 255);
  RendererScanlineAASolid<Renderer> ren(*renderer_);
  ren.SetColor(c);
  RenderScanlines(rasterizer_, scanline_, ren);
}

}  // namespace pelmor::raster
