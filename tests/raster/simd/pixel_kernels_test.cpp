/*
 * Checks that the kernel table is picked from the CPU features and that the tables agree with the
 * generic code byte for byte. Selection is tested with hand-built feature sets, so the result does
 * not depend on the machine's own features; each table from AllKernels then fills a buffer that is
 * compared with one filled by FillGeneric. The last test covers the bounds of FillRGBA.
 */
#include "raster/simd/pixel_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kernel_test.h"

namespace pelmor::raster::simd {
namespace {

TEST(Kernels, SelectionFollowsTheCpuLevel) {
  struct Case {
    cpu::Features f;
    bool forceGeneric;
    std::string want;
  };
  cpu::Features none;
  cpu::Features sse2;
  sse2.SSE2 = true;
  cpu::Features sse41 = sse2;
  sse41.SSE3 = sse41.SSSE3 = sse41.SSE41 = true;
  // The SSE4.1 flag alone is not enough: without SSSE3 the choice falls back to "sse2".
  cpu::Features sse41NoSsse3 = sse2;
  sse41NoSsse3.SSE41 = true;
  cpu::Features avx2 = sse41;
  avx2.AVX = avx2.AVX2 = true;
  cpu::Features avx2Only;  // AVX2 wins even without the SSE flags
  avx2Only.AVX2 = true;
  const Case cases[] = {
      {avx2, true, "generic"},  {avx2, false, "avx2"},          {avx2Only, false, "avx2"},
      {none, false, "generic"}, {sse41, false, "sse41"},        {sse41NoSsse3, false, "sse2"},
      {sse2, false, "sse2"},
  };
  for (const Case& c : cases) {
#if defined(__x86_64__)
    EXPECT_EQ(SelectKernels(c.f, c.forceGeneric).Name, c.want);
#else
    EXPECT_EQ(std::string(SelectKernels(c.f, c.forceGeneric).Name), "generic");
#endif
  }
}

TEST(Kernels, TheActiveTableIsChosenOnce) {
  EXPECT_EQ(&ActiveKernels(), &ActiveKernels());
  EXPECT_EQ(&ActiveKernels(), &SelectKernels(cpu::Detect()));
}

class KernelTable : public testing::KernelTest<Kernels> {};

TEST_P(KernelTable, FillEqualsTheGenericFill) {
  const uint8_t px[4] = {1, 2, 3, 250};
  for (size_t count = 1; count <= 41; ++count) {
    // One guard pixel of 0xAA lies on each side of the run, so comparing whole buffers also
    // catches writes outside it.
    std::vector<uint8_t> want((count + 2) * 4, 0xAA);
    std::vector<uint8_t> got(want);
    FillGeneric(want.data() + 4, px, count);
    kernel().Fill(got.data() + 4, px, count);
    EXPECT_EQ(got, want) << "count " << count;
  }
}

PELMOR_KERNEL_TESTS(KernelTable, AllKernels());

TEST(Kernels, FillRGBAStopsAtTheEndOfTheRow) {
  std::vector<uint8_t> row(4 * 3 + 3, 0);  // three whole pixels and a partial one
  // The row has 15 bytes, so a count of 100 is cut to 3 pixels and bytes 12 to 14 stay 0.
  FillRGBA(row, 9, 8, 7, 6, 100);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(row[i], 9 - i % 4) << i;
  for (size_t i = 12; i < row.size(); ++i) EXPECT_EQ(row[i], 0) << i;
  FillRGBA(row, 1, 1, 1, 1, 0);
  FillRGBA(row, 1, 1, 1, 1, -5);
  EXPECT_EQ(row[0], 9);
  std::vector<uint8_t> tiny(3, 0);
  FillRGBA(tiny, 1, 1, 1, 1, 1);
  EXPECT_EQ(tiny, std::vector<uint8_t>(3, 0));
}

}  // namespace
}  // namespace pelmor::raster::simd
