// A host's view of one plug-in instance and of one block of audio: only the
// VST3 interfaces, so it drives a module linked into the test or one loaded
// from its bundle alike.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runtime/testing/fake_host.h"
#include "vst3/vst3.h"

namespace pelmor::testing {

// One instance with its three main faces.
class HostInstance {
 public:
  HostInstance(vst3::IPluginFactory* factory, const vst3::Uid& cid);
  ~HostInstance();
  HostInstance(const HostInstance&) = delete;
  HostInstance& operator=(const HostInstance&) = delete;

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* audio = nullptr;
  vst3::IEditController* controller = nullptr;

  // initialize, setupProcessing, setActive(1), setProcessing(1).
  void Start(int32_t maxBlock = 512, double rate = 48000);
  vst3::tresult Process(vst3::ProcessData& data) { return audio->vtbl->process(audio, &data); }
  // Another face of the instance with its own reference (null when not offered).
  template <class I>
  I* Face() const {
    return vst3::Query<I>(component);
  }
};

// One block of stereo audio with host-owned buffers and optional extras.
struct Block {
  explicit Block(int32_t n, int32_t channels = 2);
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPtrs, outPtrs;
  vst3::AudioBusBuffers inBus{}, outBus{};
  vst3::ProcessContext transport{};
  FakeChanges changes;
  FakeEvents events, outEvents;
  vst3::ProcessData data{};
};

}  // namespace pelmor::testing
