#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "raster/simd/pixel_kernels.h"

namespace pelmor::raster::simd {
namespace {

uint32_t packed(const uint8_t pixel[4]) {
  uint32_t v;
  std::memcpy(&v, pixel, 4);
  return v;
}

}  // namespace

// Four pixels per 16-byte store, the rest one by one.
void FillSSE2(uint8_t* dst, const uint8_t pixel[4], size_t count) {
  const __m128i v = _mm_set1_epi32(int(packed(pixel)));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), v);
  for (; i < count; ++i) std::memcpy(dst + i * 4, pixel, 4);
}

// Eight pixels per 32-byte store, the rest one by one.
__attribute__((target("avx2"))) void FillAVX2(uint8_t* dst, const uint8_t pixel[4],
                                              size_t count) {
  const __m256i v = _mm256_set1_epi32(int(packed(pixel)));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), v);
  }
  for (; i < count; ++i) std::memcpy(dst + i * 4, pixel, 4);
}

}  // namespace pelmor::raster::simd

#endif
