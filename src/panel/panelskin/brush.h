// The skin brush: paints a photographic face without the vector drawing
// context. Pictures scaled with a high-quality filter, colours blended into
// pixels by per-pixel strength functions, centred text with a font whose
// capital height is known, and parts of the face cached by the value they
// show. All positions and sizes are logical units; `Scale` device pixels
// make one unit. Every operation is clipped to its target image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "panel/panelskin/font.h"
#include "panel/panelskin/image.h"
#include "raster/basics/color.h"

namespace pelmor::panelskin {

// Mixes `colour` into one RGBA pixel with the strength clamped to 0..1
// (c = floor(strength x 256 + 0.5); new = (old (256 - c) + colour c + 128) >> 8
// for R, G and B). The pixel's alpha and the colour's alpha are not used.
// A strength that is not a number leaves the pixel alone.
void Blend(uint8_t* pixel, raster::Color colour, double strength);

// Signed distance (negative inside) from (x, y) to the rounded rectangle
// centred at the origin with the given half sizes and corner radius.
double RoundedBox(double x, double y, double halfWidth, double halfHeight, double radius);

class Brush {
 public:
  double Scale = 1;  // device pixels per logical unit

  Brush() = default;
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  // A new scale and font; the face, picture and part caches start empty.
  void Reset(double scale, Font font);

  // Blends `colour` into every device pixel of the logical rectangle with
  // strength(px, py), evaluated at the pixel's centre in logical units;
  // pixels whose strength is not above 0 are left alone.
  template <class Strength>
  void Shade(const Image& image, raster::Color colour, Strength&& strength, double x, double y, double w,
             double h) const {
    const core::Rect r = Device(x, y, w, h).Intersect(image.Bounds());
    for (int j = r.Y0; j < r.Y1; ++j) {
      const double py = (j + 0.5) / Scale;
      uint8_t* p = image.At(r.X0, j);
      for (int i = r.X0; i < r.X1; ++i, p += 4) {
        const double s = strength((i + 0.5) / Scale, py);
        if (s > 0) Blend(p, colour, s);
      }
    }
  }

  // The picture scaled to the logical rectangle (its device size rounded,
  // at least one pixel) and composited over the image (source-over with
  // the picture's alpha) at its rounded top-left corner.
  void Sprite(const Image& image, const Image& picture, double x, double y, double w, double h);

  // The picture scaled to width x height device pixels, made once per
  // picture: later calls answer the cached image whatever size they ask.
  const Image& Resized(const Image& picture, int width, int height);

  // A line of text in the brush's font, centred on x, with its capitals
  // centred on y; `size` is the font size in logical units.
  void Text(const Image& image, raster::Color colour, std::string_view text, double x, double y, double size);

  // A part of a skinned face, redrawn only when what it shows changes. The
  // part's device rectangle is fixed at its first use (clipped to the
  // plate). When `shown` differs from the key it was last drawn for (equal
  // keys have the same type and equal values; texts compare by content),
  // the plate's pixels under the rectangle are copied into the part's image,
  // paint(partImage) draws on it in face coordinates and `shown` becomes the
  // key. Then the part's pixels replace those of `image` under the rectangle.
  template <class Key, class Paint>
  void Part(const Image& image, const Image& plate, uint32_t id, const Key& shown, Paint&& paint, double x,
            double y, double w, double h) {
    using Stored = KeyOf<Key>;
    CachedPart& part = partFor(plate, id, x, y, w, h);
    if (!part.shown.Holds(shown)) {
      drawPart(part, plate);
      paint(static_cast<const Image&>(part.img));
      part.shown.template Store<Stored>(shown);
    }
    showPart(image, part);
  }

  // The device rectangle of a logical one: corners floored and ceiled.
  core::Rect Device(double x, double y, double w, double h) const;

 private:
  // Texts of any kind are stored and compared as std::string.
  template <class T>
  using KeyOf = std::conditional_t<std::is_convertible_v<const T&, std::string_view>, std::string, T>;

  // A value of any equality-comparable type; empty equals nothing.
  class Key {
   public:
    template <class T>
    bool Holds(const T& v) const {
      using S = KeyOf<T>;
      if (!held_ || held_->Type() != typeid(S)) return false;
      const S& mine = static_cast<const Holder<S>&>(*held_).value;
      if constexpr (std::is_same_v<S, std::string>) {
        return mine == std::string_view(v);
      } else {
        return mine == v;
      }
    }
    template <class S, class T>
    void Store(const T& v) {
      held_ = std::make_unique<Holder<S>>(S(v));
    }

   private:
    struct Base {
      virtual ~Base() = default;
      virtual const std::type_info& Type() const = 0;
    };
    template <class S>
    struct Holder final : Base {
      explicit Holder(S v) : value(std::move(v)) {}
      const std::type_info& Type() const override { return typeid(S); }
      S value;
    };
    std::unique_ptr<Base> held_;
  };

  struct CachedPart {
    Key shown;
    Image img;
  };

  CachedPart& partFor(const Image& plate, uint32_t id, double x, double y, double w, double h);
  static void drawPart(CachedPart& part, const Image& plate);
  static void showPart(const Image& image, const CachedPart& part);

  Font font_;
  std::unordered_map<double, Face> faces_;
  struct ScaledPicture {
    Image source;  // held so that its address stays its own
    Image scaled;
  };
  std::unordered_map<const uint8_t*, ScaledPicture> scaled_;
  std::unordered_map<uint32_t, CachedPart> parts_;
};

}  // namespace pelmor::panelskin
