/*
 * Wires one input and one output bus to the caller's channel pointers and links both into the
 * process data, so those pointer arrays must outlive the block.
 */
#include "tools/pluginhost/audio_block.h"

namespace pelmor::pluginhost {

AudioBlock::AudioBlock(float** in, float** out, int32_t channels, int32_t frames, vst3::int32 processMode) {
  input.numChannels = channels;
  input.channelBuffers32 = in;
  output.numChannels = channels;
  output.channelBuffers32 = out;
  data.processMode = processMode;
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &input;
  data.outputs = &output;
}

}  // namespace pelmor::pluginhost
