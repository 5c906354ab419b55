// A view on caller-owned RGBA pixels (nothing is copied).
#pragma once

#include <cstdint>
#include <span>

#include "raster/pixfmt/rendering_buffer.h"

namespace pelmor::raster {

struct Image {
  std::span<uint8_t> Data;  // 4 bytes per pixel: R, G, B, A
  int Width = 0;
  int Height = 0;
  RenderingBuffer Buffer;  // the same bytes with the row stride
};

// Wraps the caller's bytes; stride is the row length in bytes (negative for
// rows stored bottom-up).
Image NewImage(std::span<uint8_t> buffer, int width, int height, int stride);

}  // namespace pelmor::raster
