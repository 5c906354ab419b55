/*
 * Checks the support levels against the detected CPU flags: a level needs the flags of the levels
 * below it too, and numbers outside the known levels are refused.
 */
#include "core/cpu/features.h"

#include <gtest/gtest.h>

namespace pelmor::cpu {
namespace {

TEST(Features, LevelsFollowTheDetectedInstructionSets) {
  const Features& f = Detect();
  EXPECT_TRUE(Supports(kNone));
  EXPECT_EQ(Supports(kSSE2), f.SSE2);
#if defined(__x86_64__)
  EXPECT_TRUE(f.SSE2);  // part of the x86-64 baseline
#endif
  EXPECT_EQ(Supports(kSSE41), f.SSE2 && f.SSE3 && f.SSSE3 && f.SSE41) << "SSE4.1 code may use SSE3 and SSSE3";
  EXPECT_EQ(Supports(kAVX2), Supports(kSSE41) && f.AVX && f.AVX2 && f.FMA);
  EXPECT_TRUE(!f.AVX2 || f.AVX);
  // One-way on purpose: a CPU with AVX2 need not have AVX-512.
  EXPECT_TRUE(!Supports(kAVX512) || Supports(kAVX2));
  EXPECT_FALSE(Supports(-1));
  EXPECT_FALSE(Supports(99));
  EXPECT_TRUE(Supports(BestLevel()));
  EXPECT_FALSE(Supports(BestLevel() + 1));
}

}  // namespace
}  // namespace pelmor::cpu
