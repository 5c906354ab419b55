// The shipped module with the crosstalk processor, loaded from its bundle:
// automation of every parameter, program changes inside blocks, program
// selections from the controller and thousands of input notes allocate
// nothing in `process`.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bridge/host/instance.h"
#include "support/allocation_meter.h"
#include "tools/pluginhost/module.h"
#include "vst3/fake_stream.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

#ifdef PELMOR_BUNDLE
constexpr const char* kBundle = PELMOR_BUNDLE;
#else
constexpr const char* kBundle = "";
#endif

constexpr ParamID kProgram = 10;
constexpr ParamID kBypass = 8;

TEST(BundleAllocations, AutomatingEveryParameterAndSwitchingProgramsAllocatesNothing) {
  if (*kBundle == '\0') GTEST_SKIP() << "the plug-in module is not part of this build";
  core::Result<std::shared_ptr<pluginhost::Module>> loaded = pluginhost::Module::Load(kBundle);
  ASSERT_TRUE(loaded.Ok()) << loaded.Err().String();
  IPluginFactory* factory = (*loaded)->Factory();
  PClassInfo info{};
  ASSERT_EQ(factory->vtbl->getClassInfo(factory, 0, &info), kResultOk);
  HostInstance inst(factory, Uid::FromBytes(info.cid));
  ASSERT_NE(inst.controller, nullptr);
  ASSERT_EQ(inst.controller->vtbl->getParameterCount(inst.controller), 11);
  // The meter sees the module's own allocations: a state save makes some.
  FakeStream state;
  state.data.reserve(1024);
  AllocationMeter stateMeter;
  ASSERT_EQ(inst.component->vtbl->getState(inst.component, &state), kResultOk);
  ASSERT_GT(stateMeter.Stop().count, 0u);
  inst.Start(256, 48000);

  std::vector<std::unique_ptr<Block>> blocks;
  for (int i = 0; i < 8; ++i) {
    auto b = std::make_unique<Block>(256);
    for (size_t c = 0; c < 2; ++c) {
      for (size_t k = 0; k < 256; ++k) b->in[c][k] = static_cast<float>(std::sin(0.01 * static_cast<double>(k + c)));
    }
    for (ParamID id = 0; id < 10; ++id) {
      std::vector<std::pair<int32, double>> points;
      for (int k = 0; k < 6; ++k) {
        const double v = id == kBypass ? (k == 5 && i % 3 == 0 ? 1.0 : 0.0) : std::fmod(0.17 * (k + i) + 0.07 * id, 1.0);
        points.push_back({(k * 41 + static_cast<int>(id) * 7 + i) % 256, v});
      }
      b->changes.Add(id, points);
    }
    b->changes.Add(kProgram, {{(i * 29) % 256, (i % 2) == 0 ? 1.0 : 0.0}, {200, (i % 3) == 0 ? 0.0 : 1.0}});
    // Thousands of notes in random order, which a module without a note input ignores.
    for (int k = 0; k < 4000; ++k) {
      b->events.events.push_back(FakeEvents::NoteOn(static_cast<int32>((k * 7919 + i * 31) % 300) - 20, 0, 60, 1));
    }
    blocks.push_back(std::move(b));
  }
  ASSERT_EQ(inst.Process(blocks[0]->data), kResultOk);  // warm-up

  AllocationMeter processMeter;
  tresult worst = kResultOk;
  for (int i = 0; i < 2000; ++i) {
    // A selection from the controller, handed to the next block.
    if (i % 17 == 0) inst.controller->vtbl->setParamNormalized(inst.controller, kProgram, (i / 17) % 2);
    worst = std::max(worst, inst.Process(blocks[static_cast<size_t>(i) % blocks.size()]->data));
  }
  const size_t allocated = processMeter.Stop().count;
  EXPECT_EQ(worst, kResultOk);
  EXPECT_EQ(allocated, 0u);
  EXPECT_NE(blocks[1]->out[0], blocks[1]->in[0]) << "the cascade ran";
  inst.audio->vtbl->setProcessing(inst.audio, 0);
  inst.component->vtbl->setActive(inst.component, 0);
}

}  // namespace
}  // namespace pelmor::testing
