/*
 * Builds the host side of a test: an instance brought up to processing, and a block whose buffers,
 * pointer arrays and fake lists all live in one object.
 */
#include "bridge/host/instance.h"

namespace pelmor::testing {
namespace {

std::vector<float*> pointers(std::vector<std::vector<float>>& channels) {
  std::vector<float*> out;
  for (auto& c : channels) out.push_back(c.data());
  return out;
}

}  // namespace

HostInstance::HostInstance(vst3::IPluginFactory* f, const vst3::Uid& cid) : Instance(f, cid) {
  EXPECT_EQ(createResult, vst3::kResultOk);
}

// A failed ASSERT leaves only this function, so the calling test carries on unless it checks for
// failure itself.
void HostInstance::Start(int32_t maxBlock, double rate) {
  ASSERT_EQ(component->vtbl->initialize(component, nullptr), vst3::kResultOk);
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, maxBlock, rate};
  ASSERT_EQ(audio->vtbl->setupProcessing(audio, &setup), vst3::kResultOk);
  ASSERT_EQ(component->vtbl->setActive(component, 1), vst3::kResultOk);
  ASSERT_EQ(audio->vtbl->setProcessing(audio, 1), vst3::kResultOk);
}

// A zero or negative n gives empty buffers, yet n itself reaches the audio block unchanged.
Block::Block(int32_t n, int32_t channels)
    : in(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n > 0 ? n : 0), 1.0f)),
      out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n > 0 ? n : 0), -7.0f)),
      inPtrs(pointers(in)),
      outPtrs(pointers(out)),
      audio(inPtrs.data(), outPtrs.data(), channels, n, vst3::kRealtime) {
  data.inputParameterChanges = &changes;
  data.inputEvents = &events;
  data.outputEvents = &outEvents;
  data.processContext = &transport;
}

}  // namespace pelmor::testing
