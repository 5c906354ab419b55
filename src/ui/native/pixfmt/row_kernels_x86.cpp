/*
 * Converts RGBA rows to B, G, R, alpha in whole vector blocks with unaligned loads and stores,
 * then hands the remaining pixels to rowGeneric, so no access goes past count pixels.
 */
#if defined(__x86_64__)

#include <immintrin.h>

#include "ui/native/pixfmt/row_kernels.h"

namespace pelmor::native::pixfmt {

// Four pixels per step: red and blue trade places by shifts, alpha is OR-ed in.
void rowSSE2(const uint8_t* rgba, uint8_t* out, int count, uint8_t alpha) {
  const __m128i green = _mm_set1_epi32(0x0000FF00);
  const __m128i low = _mm_set1_epi32(0x000000FF);
  const __m128i a = _mm_set1_epi32(int(uint32_t(alpha) << 24));
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 4 * x));
    __m128i v = _mm_and_si128(p, green);
    // As a little-endian word a pixel has R in its lowest byte and B in bits 16 to 23. The two
    // shifts swap them: 0x44332211 becomes 0x00112233 before alpha is added.
    v = _mm_or_si128(v, _mm_slli_epi32(_mm_and_si128(p, low), 16));
    v = _mm_or_si128(v, _mm_and_si128(_mm_srli_epi32(p, 16), low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_or_si128(v, a));
  }
  rowGeneric(rgba + 4 * x, out + 4 * x, count - x, alpha);
}

// Eight pixels per step with one byte shuffle.
__attribute__((target("avx2"))) void rowAVX2(const uint8_t* rgba, uint8_t* out, int count,
                                             uint8_t alpha) {
  // An index of -1 makes the shuffle write zero, which leaves room for alpha. The indices repeat
  // because the instruction shuffles each 16-byte half separately.
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1,  //
                                         2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
  const __m256i a = _mm256_set1_epi32(int(uint32_t(alpha) << 24));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + 4 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_or_si256(_mm256_shuffle_epi8(p, order), a));
  }
  rowGeneric(rgba + 4 * x, out + 4 * x, count - x, alpha);
}

}  // namespace pelmor::native::pixfmt

#endif
