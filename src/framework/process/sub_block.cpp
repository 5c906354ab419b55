/*
 * Cuts the context down to a stretch of its block by swapping prepared views in, and swaps the
 * full ones back at the end. Channels are spans, so no samples are copied and writes through a cut
 * view land in the full block. While the cut stands the scratch holds the full views, so it serves
 * one SubBlock at a time.
 */
#include "framework/process/sub_block.h"

#include <algorithm>
#include <climits>

namespace pelmor::process {

namespace {

// Appends to `dst` the part [start, end) of every channel of `src` that reaches past start.
void cutChannels(std::span<const Channel> src, int32_t start, int32_t end, std::vector<Channel>& dst) {
  const size_t s = static_cast<size_t>(start);
  for (const Channel& ch : src) {
    if (ch.size() <= s) continue;
    // A channel of 100 samples cut to [64, 128) yields 36, from 64 to 99.
    const size_t e = std::min(ch.size(), static_cast<size_t>(end));
    dst.push_back(ch.subspan(s, e - s));
  }
}

// A transport time in samples moved on by `by`, held at the 64-bit limits.
int64_t advanced(int64_t time, int32_t by) {
  int64_t out = 0;
  if (!__builtin_add_overflow(time, int64_t{by}, &out)) return out;
  return by > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

SubBlock::SubBlock(Context& ctx, int32_t start, int32_t end, SubBlockScratch& scratch)
    : ctx_(ctx), scratch_(scratch), transport_(ctx.Transport), numSamples_(ctx.NumSamples()) {
  ctx.SetNumSamples(end - start);
  scratch.Input.clear();
  scratch.Output.clear();
  if (ctx.Buses != nullptr) {
    const struct {
      std::vector<BusBuffers>& full;
      std::vector<BusBuffers>& chunk;
      std::vector<Channel>& list;
    } sides[] = {{ctx.Buses->InputBuses, scratch.InputBuses, scratch.Input},
                 {ctx.Buses->OutputBuses, scratch.OutputBuses, scratch.Output}};
    for (const auto& side : sides) {
      for (size_t b = 0; b < side.full.size() && b < side.chunk.size(); ++b) {
        // The bus spans point into this list, so its capacity must already cover every channel: a
        // reallocation in push_back would leave earlier spans dangling.
        const size_t begin = side.list.size();
        cutChannels(side.full[b].Channels, start, end, side.list);
        side.chunk[b] = {std::span<const Channel>(side.list.data() + begin, side.list.size() - begin),
                         side.full[b].BusInfo};
      }
    }
    ctx.Buses->InputBuses.swap(scratch.InputBuses);
    ctx.Buses->OutputBuses.swap(scratch.OutputBuses);
    buses_ = true;
  } else {
    cutChannels(ctx.Input, start, end, scratch.Input);
    cutChannels(ctx.Output, start, end, scratch.Output);
  }
  // Swapping exchanges the buffers without moving elements, so bus spans into the lists stay
  // valid.
  ctx.Input.swap(scratch.Input);
  ctx.Output.swap(scratch.Output);

  TransportInfo& t = ctx.Transport;
  if (start > 0 && t.IsPlaying) {
    shifted_ = true;
    t.ProjectTimeSamples = advanced(t.ProjectTimeSamples, start);
    if (t.HasContinuousTime) t.ContinuousTimeSamples = advanced(t.ContinuousTimeSamples, start);
    if (t.HasMusicalTime && t.HasTempo && t.Tempo > 0 && ctx.SampleRate > 0) {
      // In quarter notes: at 120 BPM and 48000 Hz one lasts 24000 samples, so a start of 12000
      // adds 0.5.
      t.ProjectTimeMusic += start / (60.0 / t.Tempo * ctx.SampleRate);
    }
  }
}

SubBlock::~SubBlock() {
  if (shifted_) ctx_.Transport = transport_;
  if (buses_) {
    ctx_.Buses->InputBuses.swap(scratch_.InputBuses);
    ctx_.Buses->OutputBuses.swap(scratch_.OutputBuses);
  }
  ctx_.Input.swap(scratch_.Input);
  ctx_.Output.swap(scratch_.Output);
  // Leaves the length authoritative, even if it came from a channel before.
  ctx_.SetNumSamples(numSamples_);
}

}  // namespace pelmor::process
