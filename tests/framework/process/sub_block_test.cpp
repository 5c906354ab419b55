/*
 * Checks a scope object that narrows a process context to the frames from start up to end, and
 * undoes this when it is destroyed. While it lives, the channel views, the sample count, the
 * transport times and any bus views describe just that piece; afterwards the whole block is back.
 * The tests therefore open an inner scope for the narrowed state and check the restored state
 * after it. The views point into the original buffers, so no audio is copied.
 */
#include "framework/process/sub_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

#include "framework/bus/configuration.h"

namespace pelmor::process {
namespace {

// A 100-frame block with two inputs and one output. The second input holds only 30 frames, so that
// pieces can reach beyond its end or start after it.
struct Fixture {
  std::vector<float> a = std::vector<float>(100), b = std::vector<float>(100), shortOne = std::vector<float>(30);
  Context ctx{ContextSizes{.BlockSize = 100}, nullptr};
  SubBlockScratch scratch;

  Fixture() {
    ctx.Input = {Channel(a), Channel(shortOne)};
    ctx.Output = {Channel(b)};
    ctx.SetNumSamples(100);
    // Room for the fixture's two input views and one output view.
    scratch.Input.reserve(2);
    scratch.Output.reserve(1);
  }
};

TEST(SubBlock, ShowsItsFramesAndGivesTheWholeBlockBack) {
  const struct {
    int32_t start, end;
    size_t inputs;  // the 30-frame channel drops out once it ends before start
    size_t length;
  } cases[] = {{0, 100, 2, 100}, {10, 40, 2, 20}, {30, 60, 1, 30}, {90, 100, 1, 10}};
  for (const auto& c : cases) {
    Fixture f;
    {
      const SubBlock sub(f.ctx, c.start, c.end, f.scratch);
      EXPECT_EQ(f.ctx.NumSamples(), c.end - c.start);
      ASSERT_EQ(f.ctx.Input.size(), c.inputs) << c.start;
      EXPECT_EQ(f.ctx.Input[0].data(), f.a.data() + c.start);
      EXPECT_EQ(f.ctx.Input[0].size(), size_t(c.end - c.start));
      if (c.inputs == 2) {
        // The short channel gives what it has left, at most the piece's length: for 10 to 40 that
        // is min(20, 30) = 20 frames, for 0 to 100 it is min(30, 100) = 30.
        EXPECT_EQ(f.ctx.Input[1].size(), std::min<size_t>(30 - c.start, c.end - c.start));
      }
      EXPECT_EQ(f.ctx.Output[0].data(), f.b.data() + c.start);
    }
    EXPECT_EQ(f.ctx.NumSamples(), 100);
    ASSERT_EQ(f.ctx.Input.size(), 2u);
    EXPECT_EQ(f.ctx.Input[0].data(), f.a.data());
    EXPECT_EQ(f.ctx.Input[1].size(), 30u);
    EXPECT_EQ(f.ctx.Output[0].size(), 100u);
  }
}

TEST(SubBlock, MovesAPlayingTransportOnAndBackAlsoWhenTheProcessorThrows) {
  Fixture f;
  f.ctx.SampleRate = 48000;
  f.ctx.Transport.IsPlaying = true;
  f.ctx.Transport.ProjectTimeSamples = 1000;
  f.ctx.Transport.HasContinuousTime = true;
  // Only 5 below the limit, so moving on by 48 samples would overflow without a clamp.
  f.ctx.Transport.ContinuousTimeSamples = INT64_MAX - 5;
  f.ctx.Transport.HasMusicalTime = f.ctx.Transport.HasTempo = true;
  f.ctx.Transport.Tempo = 120;
  try {
    const SubBlock sub(f.ctx, 48, 96, f.scratch);
    EXPECT_EQ(f.ctx.Transport.ProjectTimeSamples, 1048);
    EXPECT_EQ(f.ctx.Transport.ContinuousTimeSamples, INT64_MAX) << "held at the limit";
    // At 120 beats a minute and 48000 Hz a quarter note lasts 24000 samples, so 48 samples are
    // 0.002 quarter notes.
    EXPECT_DOUBLE_EQ(f.ctx.Transport.ProjectTimeMusic, 48 / 24000.0);
    // Unwinding destroys the sub-block before the handler runs, so the checks after the catch see
    // the restored context.
    throw std::runtime_error("processor");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(f.ctx.Transport.ProjectTimeSamples, 1000);
  EXPECT_EQ(f.ctx.Transport.ProjectTimeMusic, 0);
  EXPECT_EQ(f.ctx.NumSamples(), 100);
  EXPECT_EQ(f.ctx.Input.size(), 2u);
}

TEST(SubBlock, CutsTheBusViewsWhenTheContextHasThem) {
  Fixture f;
  const bus::Configuration config = bus::NewEffectStereo();
  MultiBusContext& view = f.ctx.AttachBuses(&config);
  view.InputBuses = {BusBuffers{std::span<const Channel>(f.ctx.Input.data(), 2), &config.AudioBuses()[0]}};
  view.OutputBuses = {BusBuffers{std::span<const Channel>(f.ctx.Output.data(), 1), &config.AudioBuses()[1]}};
  // One scratch entry for each bus view the context holds: one input bus and one output bus.
  f.scratch.InputBuses.resize(1);
  f.scratch.OutputBuses.resize(1);
  {
    const SubBlock sub(f.ctx, 20, 50, f.scratch);
    ASSERT_EQ(f.ctx.Buses->InputBuses.size(), 1u);
    const std::span<const Channel> in = f.ctx.Buses->InputBuses[0].Channels;
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].data(), f.a.data() + 20);
    // The short channel has 30 - 20 = 10 frames left, fewer than the 30 of the piece.
    EXPECT_EQ(in[1].size(), 10u);
    EXPECT_EQ(f.ctx.Buses->InputBuses[0].BusInfo, &config.AudioBuses()[0]);
    EXPECT_EQ(f.ctx.Buses->OutputBuses[0].Channels[0].data(), f.b.data() + 20);
  }
  // The bus view refers to the context's own channel array again, not to the scratch storage.
  EXPECT_EQ(f.ctx.Buses->InputBuses[0].Channels.data(), f.ctx.Input.data());
  EXPECT_EQ(f.ctx.Buses->InputBuses[0].Channels[0].size(), 100u);
}

}  // namespace
}  // namespace pelmor::process
