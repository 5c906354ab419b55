/*
 * Picks one kernel table from the CPU features on first use and sends pixel fills through it.
 * FillRGBA checks the sizes, so the kernels receive a count of at least one.
 */
#include "raster/simd/pixel_kernels.h"

#include <algorithm>
#include <mutex>

namespace pelmor::raster::simd {
namespace {

// The references below index this array by position, so a reordered or inserted entry must be
// matched there.
constexpr Kernels kTables[] = {
    {{"generic", cpu::kNone}, FillGeneric},
#if defined(__x86_64__)
    {{"sse2", cpu::kSSE2}, FillSSE2},
    // The SSE4.1 level has no fill of its own: it shares the SSE2 member.
    {{"sse41", cpu::kSSE41}, FillSSE2},
    {{"avx2", cpu::kAVX2}, FillAVX2},
#endif
};
constexpr const Kernels& kGeneric = kTables[0];
#if defined(__x86_64__)
constexpr const Kernels& kSSE2 = kTables[1];
constexpr const Kernels& kSSE41 = kTables[2];
constexpr const Kernels& kAVX2 = kTables[3];
#endif

std::once_flag selectOnce;
const Kernels* active = &kGeneric;

}  // namespace

const Kernels& SelectKernels(const cpu::Features& f, bool forceGeneric) {
  if (forceGeneric) return kGeneric;
#if defined(__x86_64__)
  if (f.AVX2) return kAVX2;
  if (!f.SSE2) return kGeneric;
  // SSE4.1 without SSSE3 falls through to the "sse2" table.
  if (f.SSSE3 && f.SSE41) return kSSE41;
  return kSSE2;
#else
  (void)f;
  return kGeneric;
#endif
}

const Kernels& ActiveKernels() {
  // active is written only inside call_once, so later readers need no lock.
  std::call_once(selectOnce, [] { active = &SelectKernels(cpu::Detect()); });
  return *active;
}

std::span<const Kernels> AllKernels() { return kTables; }

void FillRGBA(std::span<uint8_t> row, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count) {
  if (count <= 0 || row.size() < 4) return;
  // A 10-byte row with count 5 gets 2 pixels; its last two bytes stay untouched.
  const size_t n = std::min(size_t(count), row.size() / 4);
  const uint8_t pixel[4] = {r, g, b, a};
  ActiveKernels().Fill(row.data(), pixel, n);
}

}  // namespace pelmor::raster::simd
