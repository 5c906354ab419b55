/*
 * Checks the biquad filter at two levels. Section processes one sample at a time and is verified
 * by hand-computed values; it then serves as the reference for the block kernels in the registry.
 * Each kernel filters a buffer in place and returns the final state, which must match the
 * reference in every bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "dsp/biquad/biquad_kernels.h"
#include "dsp/biquad/section.h"
#include "core/cpu/features.h"
#include "dsp/design/shelf.h"
#include "support/kernel_test.h"

namespace pelmor::dsp::biquad {
namespace {

TEST(Section, RunsTheTransposedDirectFormTwoRecurrence) {
  // Dyadic coefficients keep every step exact, so the expected values are the equations.
  Section s{{0.5, 0.25, 0.125, -0.5, 0.25}};
  // The fourth coefficient is -0.5 and the recurrence subtracts its product with y, which is why
  // d0 gains 0.5·0.5.
  EXPECT_EQ(s.Process(1), 0.5);  // y = B0·1; d0 = 0.25 + 0.5·0.5 = 0.5; d1 = 0.125 − 0.25·0.5 = 0
  EXPECT_EQ(s.d0, 0.5);
  EXPECT_EQ(s.d1, 0.0);
  EXPECT_EQ(s.Process(0), 0.5);  // y = d0; d0 = 0.5·0.5 + 0 = 0.25; d1 = −0.25·0.5
  EXPECT_EQ(s.d0, 0.25);
  EXPECT_EQ(s.d1, -0.125);
  EXPECT_EQ(s.Process(0), 0.25);
}

TEST(Section, ResetClearsTheStateAndKeepsTheCoefficients) {
  const Coefficients c = design::HighShelf(1000, -6, 0.7, 48000);
  Section s{c};
  for (int i = 0; i < 10; ++i) s.Process(i % 3 - 1.0);
  // Without a nonzero state beforehand, the checks after Reset would prove nothing.
  ASSERT_NE(s.d0, 0.0);
  s.Reset();
  EXPECT_EQ(s.d0, 0.0);
  EXPECT_EQ(s.d1, 0.0);
  EXPECT_EQ(s.coeffs, c);
}

TEST(Section, DefaultCoefficientsPassTheSignalThrough) {
  Section s;
  EXPECT_EQ(s.coeffs, kPassThrough);
  for (double x : {1.0, -2.5, 0.0, 1e-300}) EXPECT_EQ(s.Process(x), x);
}

TEST(BlockKernels, RegistryHoldsTheThreeImplementationsInOrder) {
  const std::vector<OpEntry> all = Kernels().Entries();
  ASSERT_EQ(all.size(), 3u);
  const struct {
    std::string_view name;
    int level, priority;
  } want[] = {{"generic", 0, 0}, {"sse2", 1, 10}, {"avx2", 3, 20}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i].Name, want[i].name);
    EXPECT_EQ(all[i].SIMDLevel, want[i].level);
    EXPECT_EQ(all[i].Priority, want[i].priority);
    EXPECT_NE(all[i].Process, nullptr);
  }
  const auto best = Kernels().Best();
  ASSERT_TRUE(best.has_value());
  // Best takes the kernel with the highest priority among those the CPU supports, so the answer
  // depends on the machine running the test.
  EXPECT_EQ(best->Name, cpu::Supports(cpu::kAVX2) ? "avx2" : "sse2");
}

// Comparing with == would accept 0.0 for -0.0 and reject identical NaNs.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Every kernel in the registry.
class BlockKernel : public pelmor::testing::KernelTest<OpEntry> {};

// Each kernel equals the one-sample recurrence bit for bit: outputs and the
// returned state, for every remainder length and for signed zeros.
TEST_P(BlockKernel, EqualsTheOneSampleRecurrence) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  struct Case {
    const char* name;
    Coefficients c;
    double d0, d1;
    bool zeros;  // input of negative zeros
  };
  // The random feedback coefficients are scaled by 0.3, so their magnitudes sum to at most 0.6 and
  // the filter stays stable. With negative zeros the first output is -0.0 + 0.0 = +0.0; a kernel
  // that skipped adding the zero state would return -0.0 and fail.
  const Case cases[] = {
      {"shelf", design::HighShelf(1400, -10, 0.354, 44100), 0, 0, false},
      {"shelf with state", design::HighShelf(5000, 3, 0.7, 96000), 0.25, -0.125, false},
      {"random", {u(rng), u(rng), u(rng), 0.3 * u(rng), 0.3 * u(rng)}, u(rng), u(rng), false},
      {"negative zeros", {0.5, 0.25, 0.125, 0.5, 0.25}, 0, 0, true},
  };
  const OpEntry& k = kernel();
  for (const Case& tc : cases) {
    // Length 0 must hand back the starting state unchanged. The short lengths leave different
    // remainders after whole vectors, and 63, 64 and 257 do so after longer runs.
    for (size_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 63, 64, 257}) {
      SCOPED_TRACE(::testing::Message() << tc.name << " n=" << n);
      std::vector<double> buf(n);
      for (double& x : buf) x = tc.zeros ? -0.0 : u(rng);
      Section ref{tc.c, tc.d0, tc.d1};
      std::vector<double> want(n);
      // The reference has to run first, because the kernel overwrites buf with its output.
      for (size_t i = 0; i < n; ++i) want[i] = ref.Process(buf[i]);
      const State got = k.Process(tc.c, tc.d0, tc.d1, buf);
      for (size_t i = 0; i < n; ++i) ASSERT_TRUE(sameBits(buf[i], want[i])) << "sample " << i;
      EXPECT_TRUE(sameBits(got.d0, ref.d0));
      EXPECT_TRUE(sameBits(got.d1, ref.d1));
    }
  }
}

PELMOR_KERNEL_TESTS(BlockKernel, Kernels().Entries());

}  // namespace
}  // namespace pelmor::dsp::biquad
