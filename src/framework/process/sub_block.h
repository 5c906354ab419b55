// A stretch of a block as a block of its own: what a format does around each
// piece it cuts a host's block into (at automation points in VST3, into
// pieces of the largest block in LV2).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/process/context.h"

namespace pelmor::process {

// The audio-thread storage of the cut views; sized when the context is built
// (room for every channel, one entry per bus view), so cutting allocates
// nothing.
struct SubBlockScratch {
  std::vector<Channel> Input;
  std::vector<Channel> Output;
  std::vector<BusBuffers> InputBuses;
  std::vector<BusBuffers> OutputBuses;
};

// For its lifetime the context shows the frames [start, end) of its block:
// its channels and bus views are cut to them (a channel that ends before
// start is left out), its length is end - start, and a playing transport has
// moved on by start. The whole block's view comes back at destruction, also
// when the processor throws.
class SubBlock {
 public:
  SubBlock(Context& ctx, int32_t start, int32_t end, SubBlockScratch& scratch);
  ~SubBlock();
  SubBlock(const SubBlock&) = delete;
  SubBlock& operator=(const SubBlock&) = delete;

 private:
  Context& ctx_;
  SubBlockScratch& scratch_;
  TransportInfo transport_;
  int32_t numSamples_;
  bool shifted_ = false;
  bool buses_ = false;
};

}  // namespace pelmor::process
