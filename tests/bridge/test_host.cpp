#include "test_host.h"

#include "runtime/class_id.h"
#include "runtime/product.h"
#include "runtime/startup.h"

namespace pelmor::testing {

const char* const kEffectID = "dev.pelmor.test.effect";
const char* const kObservedID = "dev.pelmor.test.observed";
const char* const kNotesID = "dev.pelmor.test.notes";
const char* const kLatencyID = "dev.pelmor.test.latency";
const char* const kLongNameID = "dev.pelmor.test.long";
const char* const kUtf8NameID = "dev.pelmor.test.utf8";

TestPlugin<TestProcessor>* effectPlugin;
TestPlugin<ObservedProcessor>* observedPlugin;
TestPlugin<TestProcessor>* notesPlugin;
TestPlugin<LatencyProcessor>* latencyPlugin;

vst3::Uid ClassID(const char* id) { return runtime::GenerateDeterministicUID(id); }

Instance::Instance(const char* id) {
  vst3::IPluginFactory* f = GetPluginFactory();
  void* obj = nullptr;
  EXPECT_EQ(f->vtbl->createInstance(f, ClassID(id).data(), vst3::IComponent::iid.data(), &obj), vst3::kResultOk);
  component = static_cast<vst3::IComponent*>(obj);
  audio = vst3::Query<vst3::IAudioProcessor>(component);
  controller = vst3::Query<vst3::IEditController>(component);
  f->vtbl->release(f);
}

Instance::~Instance() {
  if (controller) vst3::Release(controller);
  if (audio) vst3::Release(audio);
  if (component) vst3::Release(component);
}

void Instance::Start(int32_t maxBlock, double rate) {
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

// The test product: registered once, before the first entry point returns.
void pelmor::runtime::ProductStartup() {
  using namespace pelmor::testing;
  auto effect = std::make_shared<TestPlugin<TestProcessor>>(kEffectID, "Test Effect");
  auto observed = std::make_shared<TestPlugin<ObservedProcessor>>(kObservedID, "Observed");
  auto notes = std::make_shared<TestPlugin<TestProcessor>>(
      kNotesID, "Notes", [] { return std::make_unique<TestProcessor>(NoteBuses()); });
  auto latency = std::make_shared<TestPlugin<LatencyProcessor>>(kLatencyID, "Latency");
  effectPlugin = effect.get();
  observedPlugin = observed.get();
  notesPlugin = notes.get();
  latencyPlugin = latency.get();
  Product{"Test",
          {"Tarnwick", "", ""},
          {effect, observed, notes, latency,
           std::make_shared<TestPlugin<TestProcessor>>(kLongNameID, std::string(64, 'n')),
           std::make_shared<TestPlugin<TestProcessor>>(kUtf8NameID, std::string(62, 'u') + "\xC3\xA9")}}
      .MustRegister();
}
