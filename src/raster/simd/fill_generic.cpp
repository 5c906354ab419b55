#include <algorithm>
#include <cstring>

#include "raster/simd/pixel_kernels.h"

namespace pelmor::raster::simd {

// Writes the first pixel, then doubles the filled prefix until done.
void FillGeneric(uint8_t* dst, const uint8_t pixel[4], size_t count) {
  std::memcpy(dst, pixel, 4);
  size_t filled = 1;
  while (filled < count) {
    const size_t n = std::min(filled, count - filled);
    std::memcpy(dst + filled * 4, dst, n * 4);
    filled += n;
  }
}

}  // namespace pelmor::raster::simd
