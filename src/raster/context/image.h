// A view on caller-owned RGBA pixels (nothing is copied).
#pragma once

#include <cstdint>
#include <span>

#include "core/image.h"

namespace pelmor::raster {

using Image = core::ImageView;

// Wraps the caller's bytes; stride is the row length in bytes (negative for
// rows stored bottom-up).
inline Image NewImage(std::span<uint8_t> buffer, int width, int height, int stride) {
  return Image{buffer, width, height, stride};
}

}  // namespace pelmor::raster
