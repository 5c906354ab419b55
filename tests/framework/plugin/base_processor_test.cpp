/*
 * Checks what a processor gets from its base class when it supplies only ProcessAudio, and how the
 * base runs the optional hooks. Defaults cover one audio bus each way, an empty registry, and zero
 * latency and tail. Initialize stores the sample rate before calling its hook and passes the
 * hook's error back to the caller. The last test covers the separate check that a plugin
 * description has an ID.
 */
#include "framework/plugin/base_processor.h"

#include <gtest/gtest.h>

#include "core/format.h"

namespace pelmor::plugin {
namespace {

// ProcessAudio is the one operation a product must add.
class Plain : public BaseProcessor {
 public:
  using BaseProcessor::BaseProcessor;
  void ProcessAudio(process::Context&) override {}
};

// A name is filled in so that the ID is the only field that can make validation fail.
Info withID(std::string id) {
  Info i;
  i.ID = std::move(id);
  i.Name = "Name";
  return i;
}

TEST(BaseProcessor, DefaultsToStereoBusesAndAnEmptyRegistry) {
  Plain p;
  ASSERT_NE(p.GetBuses(), nullptr);
  EXPECT_EQ(p.GetBuses()->GetBusCount(bus::kAudio, bus::kInput), 1);
  EXPECT_EQ(p.GetBuses()->GetBusCount(bus::kAudio, bus::kOutput), 1);
  EXPECT_EQ(p.GetParameters()->Count(), 0);
  EXPECT_EQ(p.GetLatencySamples(), 0);
  EXPECT_EQ(p.GetTailSamples(), 0);
  // A bus layout passed to the constructor takes the place of the stereo default.
  Plain mono(bus::NewBuilder().WithAudioInput("In", 1).WithAudioOutput("Out", 1).MustBuild());
  EXPECT_EQ(mono.GetBuses()->GetBusInfo(bus::kAudio, bus::kOutput, 0)->ChannelCount, 1);
}

TEST(BaseProcessor, RunsItsHooksInOrder) {
  Plain p;
  std::vector<std::string> calls;
  // No hook is set yet, so this shows that hooks are optional and that Initialize then succeeds.
  EXPECT_TRUE(p.Initialize(44100, 64).Ok());
  EXPECT_EQ(p.SampleRate(), 44100);
  p.OnInitialize([&](double rate, int32_t block) {
    calls.push_back(core::Format("init %v %d", rate, block));
    return core::Errorf("init failed");
  });
  p.OnReset([&] { calls.push_back("reset"); });
  p.OnSetActive([&](bool on) {
    calls.push_back(on ? "on" : "off");
    return core::Error{};
  });
  // The hook fails on purpose: its error must reach the caller unchanged, without undoing the
  // stored rate.
  EXPECT_EQ(p.Initialize(96000, 128).Text(), "init failed");
  EXPECT_EQ(p.SampleRate(), 96000) << "the rate is stored before the hook runs";
  EXPECT_TRUE(p.SetActive(true).Ok());
  EXPECT_TRUE(p.SetActive(false).Ok());
  // One shared list records all hooks, so it proves their relative order: the reset hook runs
  // once, between the on and off calls.
  const std::vector<std::string> want = {"init 96000 128", "on", "reset", "off"};
  EXPECT_EQ(calls, want);
}

TEST(Info, NeedsAnID) {
  EXPECT_TRUE(ValidateUID(withID("")).Is(ErrEmptyID));
  EXPECT_EQ(ValidateUID(withID("")).Text(), "plugin ID cannot be empty");
  EXPECT_TRUE(ValidateUID(withID("dev.x")).Ok());
}

}  // namespace
}  // namespace pelmor::plugin
