// A small in-test host: it reaches the module only through its C entry points
// and the VST3 interfaces, the way a DAW does.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runtime/testing/fake_host.h"
#include "runtime/testing/test_processor.h"
#include "vst3/vst3.h"

extern "C" {
bool ModuleEntry(void*);
bool ModuleExit();
pelmor::vst3::IPluginFactory* GetPluginFactory();
}

namespace pelmor::testing {

// The classes the test product registers (startup.cpp).
extern const char* const kEffectID;    // TestProcessor, stereo in and out
extern const char* const kObservedID;  // ObservedProcessor
extern const char* const kNotesID;     // TestProcessor with note buses
extern const char* const kLatencyID;   // LatencyProcessor
extern const char* const kLongNameID;  // a 64-byte ASCII name
extern const char* const kUtf8NameID;  // a name whose 64th byte is inside a character
extern TestPlugin<TestProcessor>* effectPlugin;
extern TestPlugin<ObservedProcessor>* observedPlugin;
extern TestPlugin<TestProcessor>* notesPlugin;
extern TestPlugin<LatencyProcessor>* latencyPlugin;

vst3::Uid ClassID(const char* id);

// One instance with its three main faces.
class Instance {
 public:
  explicit Instance(const char* id);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* audio = nullptr;
  vst3::IEditController* controller = nullptr;

  // initialize, setupProcessing, setActive(1), setProcessing(1).
  void Start(int32_t maxBlock = 512, double rate = 48000);
  vst3::tresult Process(vst3::ProcessData& data) { return audio->vtbl->process(audio, &data); }
};

// One block of stereo audio with host-owned buffers and optional extras.
struct Block {
  explicit Block(int32_t n, int32_t channels = 2);
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPtrs, outPtrs;
  vst3::AudioBusBuffers inBus{}, outBus{};
  vst3::ProcessContext transport{};
  FakeChanges changes;
  FakeEvents events, outEvents;
  vst3::ProcessData data{};
};

}  // namespace pelmor::testing
