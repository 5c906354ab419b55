/*
 * Checks that the processor's audio path makes no heap allocation while parameters and programs
 * change. One test shows that the meter notices a vector's allocation, without which a count of
 * zero would mean nothing. The other builds the processor, buffers and context first, then meters
 * 400 blocks of four 16-sample sub-blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "auralind/controls/controls.h"
#include "auralind/processor.h"
#include "framework/process/context.h"
#include "support/allocation_meter.h"

namespace auralind {
namespace {

namespace process = pelmor::process;

TEST(ProcessAllocation, TheCounterSeesAllocations) {
  pelmor::testing::AllocationMeter meter;
  std::vector<int> v(100);
  ASSERT_EQ(v.size(), 100u);
  EXPECT_GT(meter.Stop().count, 0u);
}

// Sub-blocks as the process call cuts them: every parameter automated before
// each one, program switches in between, then the audio.
TEST(ProcessAllocation, AutomatedProcessingAllocatesNothing) {
  constexpr int kBlock = 64;
  processor p;
  ASSERT_TRUE(p.Initialize(48000, kBlock).Ok());
  std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
  process::Context ctx(process::ContextSizes{.BlockSize = kBlock}, p.GetParameters());
  ctx.Input = {inL, inR};
  ctx.Output = {outL, outR};
  for (int i = 0; i < kBlock; ++i) inL[i] = inR[i] = std::sin(0.1f * i);

  // Metering starts after the buffers are built, as their own allocations would count too.
  pelmor::testing::AllocationMeter meter;
  for (int block = 0; block < 400; ++block) {
    for (int sub = 0; sub < 4; ++sub) {
      for (uint32_t id = 0; id < kControlCount; ++id) {
        // Bypass stays mostly off so that the cascade runs.
        const double v = id == kBypass ? (block % 7 == 0 ? 1.0 : 0.0) : std::fmod(0.013 * (block * 4 + sub) + 0.1 * id, 1.0);
        p.AutomationParameterChanged(id, v);
      }
      // The switch falls on the first sub-block of blocks 25, 75, 125 and so on: block 25 applies
      // program 0, block 75 program 1.
      if (block % 50 == 25 && sub == 0) p.ApplyFactoryProgram((block / 50) % 2);
      ctx.SetNumSamples(kBlock / 4);
      ctx.Input = {std::span(inL).subspan(sub * 16, 16), std::span(inR).subspan(sub * 16, 16)};
      ctx.Output = {std::span(outL).subspan(sub * 16, 16), std::span(outR).subspan(sub * 16, 16)};
      p.ProcessAudio(ctx);
    }
    p.ControllerParameterChanged(kListenerDistance, 0.5);
  }
  EXPECT_EQ(meter.Stop().count, 0u);
}

}  // namespace
}  // namespace auralind
