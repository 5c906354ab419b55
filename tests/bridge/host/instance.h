// A host's view of one plug-in instance and of one block of audio, for
// tests: the command-line host's instance (tools/pluginhost) with the
// start-up sequence asserted step by step, and a block of host-owned buffers
// with fake parameter changes and event lists. Only the VST3 interfaces, so
// it drives a module linked into the test or one loaded from its bundle alike.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runtime/testing/fake_host.h"
#include "tools/pluginhost/audio_block.h"
#include "tools/pluginhost/instance.h"
#include "vst3/vst3.h"

namespace pelmor::testing {

class HostInstance : public pluginhost::Instance {
 public:
  // Expects the factory to create the instance.
  HostInstance(vst3::IPluginFactory* factory, const vst3::Uid& cid);

  // initialize, setupProcessing, setActive(1), setProcessing(1).
  void Start(int32_t maxBlock = 512, double rate = 48000);
  vst3::tresult Process(vst3::ProcessData& data) { return audio->vtbl->process(audio, &data); }
};

// One realtime block of audio with host-owned buffers (inputs 1, outputs -7)
// and the fake parameter changes, event lists and transport attached.
struct Block {
  explicit Block(int32_t n, int32_t channels = 2);
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPtrs, outPtrs;
  pluginhost::AudioBlock audio;
  vst3::AudioBusBuffers& inBus = audio.input;
  vst3::AudioBusBuffers& outBus = audio.output;
  vst3::ProcessContext transport{};
  FakeChanges changes;
  FakeEvents events, outEvents;
  vst3::ProcessData& data = audio.data;
};

}  // namespace pelmor::testing
