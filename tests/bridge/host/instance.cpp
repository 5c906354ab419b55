#include "bridge/host/instance.h"

namespace pelmor::testing {

HostInstance::HostInstance(vst3::IPluginFactory* f, const vst3::Uid& cid) {
  void* obj = nullptr;
  EXPECT_EQ(f->vtbl->createInstance(f, cid.data(), vst3::IComponent::iid.data(), &obj), vst3::kResultOk);
  component = static_cast<vst3::IComponent*>(obj);
  if (component == nullptr) return;
  audio = vst3::Query<vst3::IAudioProcessor>(component);
  controller = vst3::Query<vst3::IEditController>(component);
}

HostInstance::~HostInstance() {
  if (controller) vst3::Release(controller);
  if (audio) vst3::Release(audio);
  if (component) vst3::Release(component);
}

void HostInstance::Start(int32_t maxBlock, double rate) {
  ASSERT_EQ(component->vtbl->initialize(component, nullptr), vst3::kResultOk);
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, maxBlock, rate};
  ASSERT_EQ(audio->vtbl->setupProcessing(audio, &setup), vst3::kResultOk);
  ASSERT_EQ(component->vtbl->setActive(component, 1), vst3::kResultOk);
  ASSERT_EQ(audio->vtbl->setProcessing(audio, 1), vst3::kResultOk);
}

Block::Block(int32_t n, int32_t channels)
    : in(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n > 0 ? n : 0), 1.0f)),
      out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n > 0 ? n : 0), -7.0f)) {
  for (auto& c : in) inPtrs.push_back(c.data());
  for (auto& c : out) outPtrs.push_back(c.data());
  inBus.numChannels = channels;
  inBus.channelBuffers32 = inPtrs.data();
  outBus.numChannels = channels;
  outBus.channelBuffers32 = outPtrs.data();
  data.processMode = vst3::kRealtime;
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = n;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = &changes;
  data.inputEvents = &events;
  data.outputEvents = &outEvents;
  data.processContext = &transport;
}

}  // namespace pelmor::testing
