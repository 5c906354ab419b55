// The drawing engine behind the drawing Context: path, stroke settings,
// colours, rasterizer, scanline and the renderers over an attached buffer.
// Every buffer it uses is kept between draws; only lengths are reset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "raster/basics/color.h"
#include "raster/basics/math_stroke.h"
#include "raster/basics/trans_affine.h"
#include "raster/conv/conv_curve.h"
#include "raster/conv/conv_stroke.h"
#include "raster/path/path_storage.h"
#include "raster/pixfmt/pixfmt_rgba.h"
#include "raster/pixfmt/rendering_buffer.h"
#include "raster/rasterizer/rasterizer_scanline_aa.h"
#include "raster/renderer/renderer_base.h"
#include "raster/renderer/scanline/renderer_scanline_aa_solid.h"
#include "raster/scanline/scanline_u8.h"

namespace pelmor::raster {

enum class DrawPathFlag : int {
  DrawFill = 0,
  DrawStroke = 1,
  DrawFillAndStroke = 2,
  DrawFillWithLineColor = 3,
};

enum class Direction { CW, CCW };

class Engine2D {
 public:
  Engine2D();
  Engine2D(const Engine2D&) = delete;
  Engine2D& operator=(const Engine2D&) = delete;

  // Binds the buffer and resets the drawing state (identity transform, line
  // width 1, black line, white fill, round caps and joins, clip box = image).
  void Attach(std::span<uint8_t> bytes, int width, int height, int stride);

  void ClipBox(double x1, double y1, double x2, double y2);
  // Clears the whole buffer to color (no blending, no clipping).
  void ClearAll(const Color& color);

  void FillColor(const Color& c) { fillColor_ = c; }
  void LineColor(const Color& c) { lineColor_ = c; }
  const Color& GetFillColor() const { return fillColor_; }
  const Color& GetLineColor() const { return lineColor_; }
  void LineWidth(double w);
  double GetLineWidth() const { return lineWidth_; }
  void SetLineCap(LineCap c) { lineCap_ = c; }
  void SetLineJoin(LineJoin j) { lineJoin_ = j; }
  void FillEvenOdd(bool evenOdd) { evenOddFlag_ = evenOdd; }
  void MasterAlpha(double a);
  void AntiAliasGamma(double g);

  void ResetPath() { path_.RemoveAll(); }
  void MoveTo(double x, double y) { path_.MoveTo(x, y); }
  void LineTo(double x, double y) { path_.LineTo(x, y); }
  void ClosePolygon() { path_.ClosePolygon(); }
  void AddEllipse(double cx, double cy, double rx, double ry, Direction dir);
  // Rounded rectangle between two corners (any order) with one radius for
  // every corner, scaled down to fit.
  void AddRoundedRect(double x1, double y1, double x2, double y2, double r);

  void DrawPath(DrawPathFlag mode);

  const PathStorage& Path() const { return path_; }
  bool CanRender() const { return renderer_.has_value(); }

 private:
  using Renderer = RendererBase<PixFmtRGBA8Plain>;

  void initializeRendering();
  void updateRasterizerGamma();
  void renderFill(const Color& color);
  void renderStroke();
  void renderSolid(const Color& color);
  template <class Source>
  void addTransformed(Source& source);

  RenderingBuffer rbuf_;
  std::array<double, 4> clipBox_{0, 0, 0, 0};
  int blendMode_ = 0;
  ScanlineU8 scanline_;
  RasterizerScanlineAA rasterizer_;
  std::optional<PixFmtRGBA8Plain> pixfmt_;
  std::optional<Renderer> renderer_;
  double masterAlpha_ = 1.0;
  double antiAliasGamma_ = 1.0;
  bool antiAliasOff_ = false;
  Color fillColor_{255, 255, 255, 255};
  Color lineColor_{0, 0, 0, 255};
  LineCap lineCap_ = LineCap::Round;
  LineJoin lineJoin_ = LineJoin::Round;
  double lineWidth_ = 1.0;
  bool evenOddFlag_ = false;
  PathStorage path_;
  TransAffine transform_;
  ConvCurve<PathStorage> convCurve_{path_};
  ConvStroke<ConvCurve<PathStorage>> convStroke_{convCurve_};
};

}  // namespace pelmor::raster
