/*
 * Converts logical geometry to device pixels and paints on RGBA images, caching scaled pictures by
 * pixel address, faces by font size and face parts by id. Sprite and Text fill their cache on
 * first use, then composite from it. The Part template calls partFor, then drawPart and the
 * painter when the key differs, and finally showPart. Reset empties the caches, whose contents
 * depend on the scale or font.
 */
#include "panel/panelskin/brush.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "panel/panelskin/picture.h"
#include "raster/pixfmt/blender/blender_rgba8_plain.h"

namespace pelmor::panelskin {
namespace {

// A device coordinate as an int, saturated far outside any image.
int toInt(double v) {
  // Clamping lets NaN through, and converting that to int is undefined.
  if (!(v == v)) return 0;
  // Half the int range leaves headroom for sums such as left + src.Width().
  return int(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
}

}  // namespace

void Blend(uint8_t* pixel, raster::Color colour, double strength) {
  if (!(strength > 0)) return;  // also NaN
  const double a = std::min(strength, 1.0);
  // Strength 0.5 gives c = 128, so 100 mixed with 200 becomes (12800 + 25600 + 128) >> 8 = 150; at
  // strength 1 keep is 0 and the colour lands exactly.
  const unsigned c = unsigned(std::floor(a * 256 + 0.5));
  const unsigned keep = 256 - c;
  pixel[0] = uint8_t((pixel[0] * keep + colour.R * c + 128) >> 8);
  pixel[1] = uint8_t((pixel[1] * keep + colour.G * c + 128) >> 8);
  pixel[2] = uint8_t((pixel[2] * keep + colour.B * c + 128) >> 8);
}

double RoundedBox(double x, double y, double halfWidth, double halfHeight, double radius) {
  const double qx = std::fabs(x) - halfWidth + radius;
  const double qy = std::fabs(y) - halfHeight + radius;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  // With half sizes 10 and 5 and radius 2, the point (10, 0) has qx = 2 and qy = -3, giving 2 + 0
  // - 2 = 0: on the edge.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

void Brush::Reset(double scale, Font font) {
  Scale = scale;
  font_ = std::move(font);
  faces_.clear();
  scaled_.clear();
  parts_.clear();
}

core::Rect Brush::Device(double x, double y, double w, double h) const {
  int x0 = toInt(std::floor(x * Scale)), y0 = toInt(std::floor(y * Scale));
  int x1 = toInt(std::ceil((x + w) * Scale)), y1 = toInt(std::ceil((y + h) * Scale));
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  return core::Rect{x0, y0, x1, y1};
}

const Image& Brush::Resized(const Image& picture, int width, int height) {
  auto it = scaled_.find(picture.Pixels());
  if (it == scaled_.end()) {
    // Holding the source keeps pixels it owns alive, so another picture cannot reuse the address
    // that is the key.
    it = scaled_.emplace(picture.Pixels(), ScaledPicture{picture, Scaled(picture, width, height)}).first;
  }
  return it->second.scaled;
}

void Brush::Sprite(const Image& image, const Image& picture, double x, double y, double w, double h) {
  const int dw = std::max(1, toInt(std::round(w * Scale)));
  const int dh = std::max(1, toInt(std::round(h * Scale)));
  const Image& src = Resized(picture, dw, dh);
  const int left = toInt(std::round(x * Scale)), top = toInt(std::round(y * Scale));
  // Sized from src, not dw and dh, because the cached picture may have been scaled for an earlier
  // size.
  const core::Rect at{left, top, left + src.Width(), top + src.Height()};
  const core::Rect r = at.Intersect(image.Bounds());
  for (int j = r.Y0; j < r.Y1; ++j) {
    uint8_t* d = image.At(r.X0, j);
    const uint8_t* s = src.At(src.Bounds().X0 + r.X0 - left, src.Bounds().Y0 + j - top);
    for (int i = r.X0; i < r.X1; ++i, d += 4, s += 4) {
      raster::BlenderRGBA8Plain<>::BlendPix(d, s[0], s[1], s[2], s[3], 255);
    }
  }
}

void Brush::Text(const Image& image, raster::Color colour, std::string_view text, double x, double y, double size) {
  auto it = faces_.find(size);
  if (it == faces_.end()) it = faces_.emplace(size, Face(font_, size * Scale)).first;
  Face& face = it->second;
  const int64_t w = face.Measure(text);
  const int64_t originX = int64_t(x * Scale * 64) - w / 2;
  // Capitals of 0.7 at size 20, y = 50 and scale 2 put the baseline at (50 + 7) * 2 = 114.
  const int baseline = toInt(std::round((y + font_.Capitals() * size / 2) * Scale));
  face.Draw(image, colour, originX, baseline, text);
}

Brush::CachedPart& Brush::partFor(const Image& plate, uint32_t id, double x, double y, double w, double h) {
  auto it = parts_.find(id);
  if (it == parts_.end()) {
    const core::Rect r = Device(x, y, w, h).Intersect(plate.Bounds());
    // The empty key equals nothing, so the first Part call paints.
    it = parts_.emplace(id, CachedPart{Key(), Image(r)}).first;
  }
  return it->second;
}

void Brush::drawPart(CachedPart& part, const Image& plate) { Copy(part.img, plate, part.img.Bounds()); }

void Brush::showPart(const Image& image, const CachedPart& part) { Copy(image, part.img, part.img.Bounds()); }

}  // namespace pelmor::panelskin
