/*
 * Checks that an exception thrown inside the processor stays inside the plug-in: the host sees an
 * ordinary result code, one line goes to stderr and the instance keeps working. Each test raises a
 * flag on the processor, captures stderr around one call, then lowers the flag and calls again.
 */
#include <gtest/gtest.h>

#include "test_host.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

int lines(const std::string& s, const std::string& prefix) {
  int n = 0;
  for (size_t at = s.find(prefix); at != std::string::npos; at = s.find(prefix, at + 1)) ++n;
  return n;
}

TEST(Guard, AThrowingProcessorCostsOneBlockAndOneLogLine) {
  Instance inst(kEffectID);
  TestProcessor* p = effectPlugin->last.load();
  inst.Start();
  Block b(64);
  // The change at 32 would split this block in two, so a single log line also shows that the
  // failure is reported per block, not per sub-block.
  b.changes.Add(kGain, {{32, 0.25}});
  p->throwInProcess = true;
  ::testing::internal::CaptureStderr();
  const tresult r = inst.Process(b.data);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, kResultOk);
  EXPECT_EQ(lines(log, "pelmor: panic in "), 1) << log;
  EXPECT_EQ(log.rfind("pelmor: panic in AudioProcess: test: processor failed on purpose\n", 0), 0u) << log;

  p->throwInProcess = false;
  Block next(64);
  next.changes.Add(kGain, {{16, 0.75}});
  ASSERT_EQ(inst.Process(next.data), kResultOk);
  // Both entries come from this block, cut at 16; the block that threw left none.
  ASSERT_EQ(p->blocks.size(), 2u) << "the next block runs normally";
  EXPECT_EQ(p->blocks[0].numSamples, 16);
  EXPECT_EQ(p->blocks[1].numSamples, 48);
  EXPECT_EQ(p->blocks[1].gain, 0.75);
  EXPECT_EQ(next.out[0][63], 0.75f);
}

TEST(Guard, AFatalErrorInSetActiveIsAFailedCall) {
  Instance inst(kEffectID);
  effectPlugin->last.load()->throwInSetActive = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(inst.component->vtbl->setActive(inst.component, 1), kResultFalse);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.rfind("pelmor: panic in ComponentSetActive: test: set active failed on purpose\n", 0), 0u) << log;
  effectPlugin->last.load()->throwInSetActive = false;
  EXPECT_EQ(inst.component->vtbl->setActive(inst.component, 1), kResultOk) << "the component stays usable";
}

}  // namespace
}  // namespace pelmor::testing
