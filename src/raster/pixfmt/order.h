// Byte offsets of the channels within a pixel.
#pragma once

namespace pelmor::raster {

struct OrderRGBA {
  static constexpr int R = 0;
  static constexpr int G = 1;
  static constexpr int B = 2;
  static constexpr int A = 3;
};

}  // namespace pelmor::raster
