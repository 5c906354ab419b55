/*
 * Scales shapes and text from logical units to image pixels and paints them: shapes go through a
 * raster context, while text is drawn by a face straight into the image. target has to come first,
 * because it sets the scale, image and context that the drawing methods rely on. Lines and arcs
 * build a path and finish in stroke. Widths measured without a canvas come from a separate cache
 * of unscaled faces, shared by the whole process.
 */
#include "panel/panelkit/canvas.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "panel/fontstore/fonts.h"

namespace pelmor::panelkit {
namespace {

constexpr raster::Color opaque(raster::Color c) { return raster::Color{c.R, c.G, c.B, 255}; }

}  // namespace

// The first call parses both fonts, whichever is asked for, and the returned reference stays valid
// because the fonts are function statics.
const panelskin::Font& typeface(bool bold) {
  static const panelskin::Font regular = panelskin::ParseFont(fontstore::LiberationSansRegular(), 0);
  static const panelskin::Font boldFont = panelskin::ParseFont(fontstore::LiberationSansBold(), 0);
  return bold ? boldFont : regular;
}

double textWidth(bool bold, std::string_view text, double size) {
  static std::mutex mu;
  static std::map<std::pair<double, bool>, panelskin::Face> faces;
  // Held through Measure as well as the lookup, since the cached face itself is shared between
  // callers.
  std::lock_guard lock(mu);
  auto it = faces.find({size, bold});
  if (it == faces.end()) it = faces.emplace(std::make_pair(size, bold), panelskin::Face(typeface(bold), size)).first;
  // Measure counts in 64ths, so 640 becomes 10 units.
  return double(it->second.Measure(text)) / 64;
}

void canvas::target(const panelskin::Image& image, double scale) {
  // Cached faces are built at size times scale, so a new scale makes them all useless.
  if (scale != scale_ || !hasFaces_) {
    faces_.clear();
    hasFaces_ = true;
    scale_ = scale;
  }
  // The context is kept only for the same pixel memory with the same bounds and stride.
  const bool same = ctx_ != nullptr && image.Pixels() == img_.Pixels() && image.Bounds() == img_.Bounds() &&
                    image.Stride() == img_.Stride();
  img_ = image;
  if (same) return;
  ctx_ = raster::NewContextForImage(&image.View());
}

void canvas::clear(raster::Color c) { ctx_->Clear(opaque(c)); }

void canvas::fill(raster::Color c, double x, double y, double w, double h) {
  const double s = scale_;
  ctx_->SetColor(opaque(c));
  ctx_->FillRectangle(x * s, y * s, w * s, h * s);
}

void canvas::round(raster::Color c, double x, double y, double w, double h, double radius) {
  const double s = scale_;
  ctx_->SetColor(opaque(c));
  ctx_->FillRoundedRectangle(x * s, y * s, w * s, h * s, radius * s);
}

void canvas::box(raster::Color fill, raster::Color border, double x, double y, double w, double h, double radius) {
  round(border, x, y, w, h, radius);
  // The border shows as the rim left around the inset fill: a 100 by 24 box gets a 98 by 22 fill,
  // and the radius shrinks by one to keep the corners parallel.
  round(fill, x + 1, y + 1, w - 2, h - 2, radius - 1);
}

void canvas::disc(raster::Color c, double cx, double cy, double radius) {
  const double s = scale_;
  ctx_->SetColor(opaque(c));
  ctx_->FillCircle(cx * s, cy * s, radius * s);
}

void canvas::stroke(raster::Color c, double width) {
  ctx_->SetStrokeColor(opaque(c));
  ctx_->SetLineWidth(width * scale_);
  ctx_->Stroke();
}

void canvas::line(std::span<const point> points, raster::Color c, double width) {
  if (points.empty()) return;
  const double s = scale_;
  ctx_->BeginPath();
  ctx_->MoveTo(points[0].x * s, points[0].y * s);
  for (size_t i = 1; i < points.size(); ++i) ctx_->LineTo(points[i].x * s, points[i].y * s);
  stroke(c, width);
}

void canvas::arc(raster::Color c, double cx, double cy, double radius, double from, double to, double width) {
  const double s = scale_;
  const double span = to - from;
  // Radius 24 over 4.712 radians is 113.1 units long, so n is 76 and the loop draws 78 segments.
  // The extra two also keep the division below from being by zero when the span is zero.
  const int n = int(std::ceil(std::fabs(span) * radius / 1.5));
  ctx_->BeginPath();
  for (int k = 0; k <= n + 2; ++k) {
    const double a = from + k * span / (n + 2);
    const double x = (cx + radius * std::cos(a)) * s, y = (cy + radius * std::sin(a)) * s;
    if (k == 0) {
      ctx_->MoveTo(x, y);
    } else {
      ctx_->LineTo(x, y);
    }
  }
  stroke(c, width);
}

// The reference holds only until the next face is added or target clears the cache.
panelskin::Face& canvas::faceFor(double size, bool bold) {
  for (cachedFace& f : faces_) {
    if (f.size == size && f.bold == bold) return f.face;
  }
  faces_.push_back(cachedFace{size, bold, panelskin::Face(typeface(bold), size * scale_)});
  return faces_.back().face;
}

void canvas::text(bool bold, align a, raster::Color c, std::string_view s, double x, double y, double size) {
  panelskin::Face& face = faceFor(size, bold);
  int64_t pen = int64_t(std::round(x * scale_ * 64));
  if (a != alignLeft) {
    const int64_t w = face.Measure(s);
    pen -= a == alignCentre ? w / 2 : w;
  }
  // Rounds to the nearest whole pixel after alignment: a pen of 659 (10.3 pixels) becomes 640,
  // pixel 10.
  const int64_t origin = (pen + 32) & ~int64_t(63);
  face.Draw(img_, c, origin, int(std::round(y * scale_)), s);
}

}  // namespace pelmor::panelkit
