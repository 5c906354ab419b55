// Pictures: decoding embedded PNG, JPEG and GIF data and scaling with the
// Catmull-Rom cubic filter.
#pragma once

#include <cstdint>
#include <span>

#include "panel/panelskin/image.h"

namespace pelmor::panelskin {

// The picture in `data` (format recognised from the data; the first frame
// of a GIF) as a new image with its origin at (0, 0). Data that cannot be
// decoded is a fatal error: pictures are embedded, so only a broken build
// has them.
Image Picture(std::span<const uint8_t> data);

// The whole picture scaled to a new width x height image at (0, 0)
// (Catmull-Rom, colours weighted by alpha, edges clamped). Sizes below 1
// count as 1.
Image Scaled(const Image& picture, int width, int height);

}  // namespace pelmor::panelskin
