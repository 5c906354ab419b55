// Test scenes drawn with the drawing Context, shared by the picture and the
// allocation tests.
#pragma once

#include <cmath>
#include <numbers>

#include "raster/context/drawing_context.h"

namespace pelmor::raster::testing {

inline constexpr Color kBackground{29, 29, 31, 255};
inline constexpr Color kBody{50, 50, 54, 255};
inline constexpr Color kBorder{67, 67, 72, 255};
inline constexpr Color kTrack{60, 60, 65, 255};
inline constexpr Color kAccent{242, 169, 59, 255};
inline constexpr Color kText{243, 241, 236, 255};
inline constexpr Color kSecond{98, 176, 220, 255};
inline constexpr Color kError{232, 96, 76, 255};

// A polyline arc through n + 3 points, at most 1.5 units of arc per segment.
inline void StrokeArc(Context& ctx, const Color& c, double cx, double cy, double r, double from,
                      double to, double width) {
  const int n = int(std::ceil(std::fabs(to - from) * r / 1.5));
  ctx.SetStrokeColor(c);
  ctx.SetLineWidth(width);
  ctx.BeginPath();
  for (int k = 0; k <= n + 2; ++k) {
    const double a = from + k * (to - from) / (n + 2);
    const double x = cx + r * std::cos(a);
    const double y = cy + r * std::sin(a);
    if (k == 0) {
      ctx.MoveTo(x, y);
    } else {
      ctx.LineTo(x, y);
    }
  }
  ctx.Stroke();
}

// Filled rectangles (whole and fractional), circles, rounded rectangles and
// strokes with round caps and joins, on a 200 x 120 image.
inline void DrawShapes(Context& ctx) {
  ctx.Clear(kBackground);
  ctx.SetColor(kBorder);
  ctx.FillRectangle(4, 4, 192, 1);
  ctx.SetColor(kSecond);
  ctx.FillRectangle(10, 12, 30, 20);
  ctx.SetColor(kError);
  ctx.FillRectangle(20.5, 22.25, 30, 20.5);  // translucent edges over the blue one
  ctx.SetColor(kAccent);
  ctx.FillCircle(80, 30, 18);
  ctx.SetColor(kText);
  ctx.FillCircle(80, 30, 2.5);
  ctx.SetColor(kBorder);
  ctx.FillRoundedRectangle(110, 12, 80, 24, 4);
  ctx.SetColor(kBody);
  ctx.FillRoundedRectangle(111, 13, 78, 22, 3);
  ctx.SetColor(kTrack);
  ctx.FillRoundedRectangle(120, 44, 28, 16, 8);  // a switch track
  ctx.SetColor(kText);
  ctx.FillCircle(128, 52, 5.5);
  ctx.SetColor(kSecond);
  ctx.FillRoundedRectangle(156, 44, 30, 14, 20);  // radius larger than the box

  // Strokes: a zig-zag with round joins, a fold-back, a thin diagonal.
  ctx.SetStrokeColor(kAccent);
  ctx.SetLineWidth(4);
  ctx.BeginPath();
  ctx.MoveTo(12, 70);
  ctx.LineTo(32, 100);
  ctx.LineTo(52, 70);
  ctx.LineTo(72, 100);
  ctx.Stroke();
  ctx.SetStrokeColor(kText);
  ctx.SetLineWidth(6);
  ctx.BeginPath();
  ctx.MoveTo(90, 80);
  ctx.LineTo(120, 80);
  ctx.LineTo(95, 84);
  ctx.Stroke();
  ctx.SetStrokeColor(kSecond);
  ctx.SetLineWidth(1.5);
  ctx.BeginPath();
  ctx.MoveTo(130, 110);
  ctx.LineTo(190, 70);
  ctx.Stroke();
  // A closed square outline, stroked.
  ctx.SetStrokeColor(kError);
  ctx.SetLineWidth(2);
  ctx.BeginPath();
  ctx.MoveTo(150, 90);
  ctx.LineTo(170, 90);
  ctx.LineTo(170, 110);
  ctx.LineTo(150, 110);
  ctx.Engine().ClosePolygon();
  ctx.Stroke();
}

// A dial in the toolkit's default look at the given scale: track, value
// arc, body and pointer, on a 160 x 160 image at scale 2.
inline void DrawDial(Context& ctx, double scale, double value) {
  constexpr double pi = std::numbers::pi;
  const double x = 40 * scale, y = 40 * scale, r = 26 * scale;
  ctx.Clear(kBackground);
  ctx.SetColor(Color{167, 113, 48, 255});
  ctx.FillCircle(x, y, r + 5.5 * scale);  // focus halo
  ctx.SetColor(kBackground);
  ctx.FillCircle(x, y, r + 4 * scale);
  const double a = 3 * pi / 4 + 3 * pi / 2 * value;
  StrokeArc(ctx, kTrack, x, y, r, 3 * pi / 4, 9 * pi / 4, r / 5);
  StrokeArc(ctx, kAccent, x, y, r, 3 * pi / 4, a, r / 5);
  ctx.SetColor(kBody);
  ctx.FillCircle(x, y, 0.72 * r);
  ctx.SetStrokeColor(kText);
  ctx.SetLineWidth(std::max(2.0 * scale, r / 10));
  ctx.BeginPath();
  ctx.MoveTo(x + 0.3 * r * std::cos(a), y + 0.3 * r * std::sin(a));
  ctx.LineTo(x + 0.62 * r * std::cos(a), y + 0.62 * r * std::sin(a));
  ctx.Stroke();
}

}  // namespace pelmor::raster::testing
