// Blending of straight-alpha colours into straight-alpha pixels: the
// destination is premultiplied, interpolated towards the source and divided
// back.
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/pixfmt/blender/rgba8_arith.h"
#include "raster/pixfmt/order.h"

namespace pelmor::raster {

// Mixes a colour into one four-byte pixel, with Order giving the byte of each channel. Coverage
// first scales the colour's alpha, and the result picks the path: zero leaves the pixel alone, an
// opaque destination needs just an interpolation, and other pixels go through premultiplied form
// and back.
template <class Order = OrderRGBA>
struct BlenderRGBA8Plain {
  static constexpr int IdxR = Order::R;
  static constexpr int IdxG = Order::G;
  static constexpr int IdxB = Order::B;
  static constexpr int IdxA = Order::A;

  static void BlendPix(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a,
                       unsigned cover) {
    const unsigned alpha = RGBA8MultCover(a, cover);
    // Going on with zero would still alter a translucent pixel by rounding: at da 128 a channel of
    // 200 becomes 100 and returns as 199.
    if (alpha == 0) return;
    const unsigned da = p[IdxA];
    if (da == 255) {
      // Opaque destination: premultiplying and dividing back change nothing.
      p[IdxR] = RGBA8Lerp(p[IdxR], r, alpha);
      p[IdxG] = RGBA8Lerp(p[IdxG], g, alpha);
      p[IdxB] = RGBA8Lerp(p[IdxB], b, alpha);
      return;
    }
    const unsigned pr = RGBA8Multiply(p[IdxR], da);
    const unsigned pg = RGBA8Multiply(p[IdxG], da);
    const unsigned pb = RGBA8Multiply(p[IdxB], da);
    unsigned nr = RGBA8Lerp(pr, r, alpha);
    unsigned ng = RGBA8Lerp(pg, g, alpha);
    unsigned nb = RGBA8Lerp(pb, b, alpha);
    // The united alpha is da + alpha - da * alpha / 255. With da 128, stored red 200, source red
    // 100 and alpha 128, premultiplied red is 100, na is 192 and red ends as 100 * 255 / 192 =
    // 132.
    const unsigned na = RGBA8Prelerp(da, alpha, alpha);
    demultiply(nr, ng, nb, na);
    p[IdxR] = uint8_t(nr);
    p[IdxG] = uint8_t(ng);
    p[IdxB] = uint8_t(nb);
    p[IdxA] = uint8_t(na);
  }

  static void SetPlain(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a) {
    p[IdxR] = uint8_t(r);
    p[IdxG] = uint8_t(g);
    p[IdxB] = uint8_t(b);
    p[IdxA] = uint8_t(a);
  }

 private:
  static void demultiply(unsigned& r, unsigned& g, unsigned& b, unsigned a) {
    if (a == 255) return;
    if (a == 0) {
      r = g = b = 0;
      return;
    }
    r = std::min(255u, r * 255u / a);
    g = std::min(255u, g * 255u / a);
    b = std::min(255u, b * 255u / a);
  }
};

}  // namespace pelmor::raster
