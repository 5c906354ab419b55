#include "raster/simd/pixel_kernels.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace pelmor::raster::simd {
namespace {

constexpr Kernels kGeneric{"generic", FillGeneric};
#if defined(__x86_64__)
constexpr Kernels kSSE2{"sse2", FillSSE2};
// The SSE4.1 level has no fill of its own: it shares the SSE2 member.
constexpr Kernels kSSE41{"sse41", FillSSE2};
constexpr Kernels kAVX2{"avx2", FillAVX2};
#endif

std::once_flag selectOnce;
const Kernels* active = &kGeneric;

}  // namespace

const Kernels& SelectKernels(const cpu::Features& f, bool forceGeneric) {
  if (forceGeneric) return kGeneric;
#if defined(__x86_64__)
  if (f.AVX2) return kAVX2;
  if (!f.SSE2) return kGeneric;
  if (f.SSSE3 && f.SSE41) return kSSE41;
  return kSSE2;
#else
  (void)f;
  return kGeneric;
#endif
}

const Kernels& ActiveKernels() {
  std::call_once(selectOnce, [] { active = &SelectKernels(cpu::Detect()); });
  return *active;
}

std::span<const Kernels* const> SupportedKernels() {
  static const std::vector<const Kernels*> list = [] {
    std::vector<const Kernels*> v{&kGeneric};
#if defined(__x86_64__)
    const cpu::Features& f = cpu::Detect();
    if (f.SSE2) v.push_back(&kSSE2);
    if (f.SSE2 && f.SSSE3 && f.SSE41) v.push_back(&kSSE41);
    if (f.AVX2) v.push_back(&kAVX2);
#endif
    return v;
  }();
  return list;
}

void FillRGBA(std::span<uint8_t> row, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count) {
  if (count <= 0 || row.size() < 4) return;
  const size_t n = std::min(size_t(count), row.size() / 4);
  const uint8_t pixel[4] = {r, g, b, a};
  ActiveKernels().Fill(row.data(), pixel, n);
}

}  // namespace pelmor::raster::simd
