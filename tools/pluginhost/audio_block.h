// The ProcessData of one block on one audio input and one audio output bus
// of the same channel count, over channel buffers that the caller owns. It
// points into itself, so it stays where it was made.
#pragma once

#include <cstdint>

#include "vst3/audio_processor.h"

namespace pelmor::pluginhost {

struct AudioBlock {
  // `in` and `out` hold `channels` channel pointers each.
  AudioBlock(float** in, float** out, int32_t channels, int32_t frames, vst3::int32 processMode);
  AudioBlock(const AudioBlock&) = delete;
  AudioBlock& operator=(const AudioBlock&) = delete;

  vst3::AudioBusBuffers input{};
  vst3::AudioBusBuffers output{};
  // 32-bit samples, one bus each way; no parameter changes, events or transport.
  vst3::ProcessData data{};
};

}  // namespace pelmor::pluginhost
