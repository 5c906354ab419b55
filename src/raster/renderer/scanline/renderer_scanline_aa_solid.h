// Renders the spans of scanlines in one solid colour, and the loop that
// sweeps a rasterizer through such a renderer.
#pragma once

#include "raster/basics/color.h"
#include "raster/rasterizer/rasterizer_scanline_aa.h"
#include "raster/scanline/scanline_u8.h"

namespace pelmor::raster {

template <class BaseRenderer>
class RendererScanlineAASolid {
 public:
  explicit RendererScanlineAASolid(BaseRenderer& ren) : ren_(&ren) {}

  void SetColor(const Color& c) { color_ = c; }
  const Color& GetColor() const { return color_; }

  void Prepare() {}
  void Render(const ScanlineU8& sl) {
    const int y = sl.Y();
    for (const ScanlineU8::Span& span : sl) {
      if (span.Len > 0) {
        ren_->BlendSolidHspan(span.X, y, span.Len, color_, span.Covers);
      } else {
        ren_->BlendHline(span.X, y, span.X - span.Len - 1, color_, span.Covers[0]);
      }
    }
  }

 private:
  BaseRenderer* ren_;
  Color color_;
};

// Sweeps every row of the rasterizer into the renderer.
template <class Renderer>
void RenderScanlines(RasterizerScanlineAA& ras, ScanlineU8& sl, Renderer& ren) {
  if (!ras.RewindScanlines()) return;
  sl.Reset(ras.MinX(), ras.MaxX());
  ren.Prepare();
  while (ras.SweepScanline(sl)) ren.Render(sl);
}

}  // namespace pelmor::raster
