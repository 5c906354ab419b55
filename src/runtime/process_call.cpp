// componentImpl::process: the host's block as a process Context, cut into
// sub-blocks at every distinct automation offset.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/sort.h"
#include "framework/bus/bus_info.h"
#include "framework/param/registry.h"
#include "framework/process/sub_block.h"
#include "runtime/component.h"
#include "runtime/host.h"

namespace pelmor::runtime {

using plugin::HostCall;
using process::Channel;
using process::Context;

namespace {

inline constexpr core::ErrorKind ErrNilProcessData{"process: nil process data"};
inline constexpr core::ErrorKind ErrNotSetUp{"process: processing not set up"};
inline constexpr core::ErrorKind ErrSampleSize{"process: host requested an unsupported sample size"};
inline constexpr core::ErrorKind ErrBlockTooLarge{"process: block exceeds the maximum block size"};

// Whether a host bus can be mapped to the bus `info`: it is active and the
// host gives all its channels.
[[gnu::always_inline]] inline bool mappable(const bus::Info* info, const vst3::AudioBusBuffers& host) {
  float* const* ptrs = host.channelBuffers32;
  const int32_t channels = host.numChannels;
  if (info == nullptr || ptrs == nullptr || channels != info->ChannelCount || !info->Active()) return false;
  bool complete = true;
  // One null channel pointer rejects the whole bus, so a view is mapped with all of its channels
  // or with none.
  for (int32_t c = 0; c < channels; ++c) complete &= ptrs[c] != nullptr;
  return complete;
}

// Maps the first `given` host buses of one direction into the context list
// and bus views: a bus is mapped when it is mappable; every other view is
// left empty. Out of line: only a block whose mapping changed comes here.
[[gnu::noinline]] void mapDirection(const vst3::AudioBusBuffers* host, size_t given,
                                    std::vector<process::BusBuffers>& views, std::vector<Channel>& list,
                                    size_t numSamples) {
  // Clearing keeps the vector's capacity, which the appends below depend on.
  list.clear();
  for (size_t i = 0; i < views.size(); ++i) {
    process::BusBuffers& view = views[i];
    // A view without data is the mark of an unmapped bus, and remapInPlace tests for it at the
    // next block.
    view.Channels = {};
    if (i >= given || !mappable(view.BusInfo, host[i])) continue;
    const size_t begin = list.size();
    float* const* ptrs = host[i].channelBuffers32;
    // The views hold spans into this list, so it must have room for all mapped channels
    // beforehand: if an append reallocated it, the spans of the buses already mapped would dangle.
    for (int32_t c = 0; c < host[i].numChannels; ++c) list.emplace_back(ptrs[c], numSamples);  // reserved
    view.Channels = std::span<const Channel>(list.data() + begin, list.size() - begin);
  }
}

// The same in the steady state, where every bus maps as at the block before
// and into the same entries of the list (the views are checked, not
// trusted): only the channel pointers and lengths are written. False, with
// the mapping half done, when anything differs.
[[gnu::always_inline]] inline bool remapInPlace(const vst3::AudioBusBuffers* host, size_t given,
                                                const std::vector<process::BusBuffers>& views,
                                                std::vector<Channel>& list, size_t numSamples) {
  const process::BusBuffers* const view = views.data();
  const size_t count = views.size();
  Channel* const slots = list.data();
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::span<const Channel> was = view[i].Channels;
    if (was.data() == nullptr) {  // unmapped, and staying so
      if (i < given && mappable(view[i].BusInfo, host[i])) return false;
      continue;
    }
    // Mapped buses must lie back to back in the list. With two stereo buses, `used` is 0 at the
    // first and 2 at the second, whose span must then begin at slots + 2. The test of `i` against
    // `given` comes first because host[i] may be read only below that count.
    if (i >= given || was.data() != slots + used || used + was.size() > list.size() ||
        was.size() != static_cast<size_t>(host[i].numChannels) || !mappable(view[i].BusInfo, host[i])) {
      return false;
    }
    float* const* ptrs = host[i].channelBuffers32;
    for (size_t c = 0; c < was.size(); ++c) slots[used + c] = Channel(ptrs[c], numSamples);
    used += was.size();
  }
  // Entries left over would be channels that no view covers, with pointers from an earlier block,
  // so the list has to be used up exactly.
  return used == list.size();
}

}  // namespace

core::Error componentImpl::process(vst3::ProcessData* data) {
  if (data == nullptr) return ErrNilProcessData;
  // A block that arrives while processing is off is answered with success before the context, the
  // events or the host's buffers are touched.
  if (!processing_.load(std::memory_order_acquire)) return {};
  Context* ctx = context();
  if (ctx == nullptr) return ErrNotSetUp;
  // Checked here: the call record would otherwise be built every block.
  if (hostCallObserver_ != nullptr) {
    trace(HostCall{"IAudioProcessor.process", {data->numSamples, data->numInputs, data->numOutputs}});
  }
  if (data->symbolicSampleSize != vst3::kSample32) return ErrSampleSize;
  // The context (and the processor) are sized for the block size given at
  // set-up: a longer block would run past their buffers.
  if (data->numSamples > static_cast<int64_t>(ctx->WorkBuffer().size())) return ErrBlockTooLarge;

  ctx->SampleRate = sampleRate_.load(std::memory_order_acquire);
  ctx->ResetParameterChanges();
  ctx->Events().ClearAll();
  // The length must be set before mapBuffers, which takes the length of each channel from the
  // context, and the old parameter changes must be gone before collectChanges adds new ones.
  ctx->SetNumSamples(data->numSamples);
  updateTransport(data->processContext, ctx->Transport);
  mapBuffers(*ctx, *data);
  collectEvents(*ctx, data->inputEvents);
  collectChanges(*ctx, data->inputParameterChanges);
  if (programs_) programs_->applyPending(*ctx);

  // Only a block with parameter changes takes the path that cuts it up; any other is rendered in
  // one call over its full length.
  if (ctx->ChangeCount() != 0) {
    processAutomated(*ctx, *data);
    return {};
  }
  publishEvents(*ctx, 0, ctx->NumSamples());
  processor_->ProcessAudio(*ctx);
  forwardOutputEvents(*ctx, 0, data->outputEvents);
  return {};
}

// Renders up to each group of changes that share an offset, then applies the group, so a value
// acts from its own sample on. With 64 samples and changes at 0, 16 and 16, the first is applied
// before any audio, samples 0 to 16 are rendered, both changes at 16 are applied, and the last
// call renders 16 to 64.
void componentImpl::processAutomated(Context& ctx, const vst3::ProcessData& data) {
  ctx.SortParameterChanges();
  const int32_t n = ctx.NumSamples();
  // This span is held across every call in the loop, so the list of changes must not grow or be
  // reordered until the loop has ended.
  const std::span<const process::ParameterChange> changes = ctx.ParameterChanges();
  int32_t last = 0;
  for (size_t i = 0; i < changes.size();) {
    size_t k = i + 1;
    while (k < changes.size() && changes[k].SampleOffset == changes[i].SampleOffset) ++k;
    // An offset past the end is cut at n: the rest of the block is rendered first and the value is
    // still applied after it. A negative offset never exceeds `last`, so its value is applied
    // before any audio.
    const int32_t cut = std::min(changes[i].SampleOffset, n);
    if (last < cut) {
      processSubBlock(ctx, last, cut, data.outputEvents);
      last = cut;
    }
    for (size_t j = i; j < k; ++j) {
      trace(HostCall{"IAudioProcessor.process.parameter", {changes[j].ParamID, changes[j].SampleOffset, 0},
                     changes[j].Value});
    }
    applyGroup(ctx, i, k);
    i = k;
  }
  // Renders what follows the last cut. In a block of 0 samples neither this nor the loop renders
  // anything, but the changes have been applied.
  if (last < n) processSubBlock(ctx, last, n, data.outputEvents);
}

// Copies the host's transport, with 0 for each optional value whose valid bit is not set. `t`
// lives on in the context from block to block, so a field added to it has to be written here on
// every call, or it would keep the value of an earlier block.
void componentImpl::updateTransport(const vst3::ProcessContext* host, process::TransportInfo& t) const {
  if (host == nullptr) {
    t = process::TransportInfo{};
    return;
  }
  // Every field written in turn: resetting the whole struct first costs more
  // than the rest of the copy.
  using PC = vst3::ProcessContext;
  const uint32_t s = host->state;
  t.IsPlaying = (s & PC::kPlaying) != 0;
  t.IsCycling = (s & PC::kCycleActive) != 0;
  t.IsRecording = (s & PC::kRecording) != 0;
  t.HasTempo = (s & PC::kTempoValid) != 0;
  t.Tempo = t.HasTempo ? host->tempo : 0;
  t.HasTimeSignature = (s & PC::kTimeSigValid) != 0;
  t.TimeSigNumerator = t.HasTimeSignature ? host->timeSigNumerator : 0;
  t.TimeSigDenominator = t.HasTimeSignature ? host->timeSigDenominator : 0;
  t.HasMusicalTime = (s & PC::kProjectTimeMusicValid) != 0;
  t.ProjectTimeMusic = t.HasMusicalTime ? host->projectTimeMusic : 0;
  t.HasBarPosition = (s & PC::kBarPositionValid) != 0;
  t.BarPositionMusic = t.HasBarPosition ? host->barPositionMusic : 0;
  t.HasCycle = (s & PC::kCycleValid) != 0;
  t.CycleStartMusic = t.HasCycle ? host->cycleStartMusic : 0;
  t.CycleEndMusic = t.HasCycle ? host->cycleEndMusic : 0;
  t.ProjectTimeSamples = host->projectTimeSamples;
  t.HasContinuousTime = (s & PC::kContTimeValid) != 0;
  t.ContinuousTimeSamples = t.HasContinuousTime ? host->continousTimeSamples : 0;
  // No flag goes with this value, so 0 is also what a reader gets when the host gives no clock.
  t.SamplesToNextClock = (s & PC::kClockValid) != 0 ? host->samplesToNextClock : 0;
}

void componentImpl::mapBuffers(Context& ctx, const vst3::ProcessData& data) {
  if (ctx.Buses == nullptr) {
    ctx.Input.clear();
    ctx.Output.clear();
    return;
  }
  const size_t n = static_cast<size_t>(ctx.NumSamples());
  // A null array or a count of zero or less becomes 0, so the cast cannot turn a negative count
  // into a huge one and a null array is never indexed.
  const auto given = [](const vst3::AudioBusBuffers* host, int32_t count) {
    return host == nullptr || count <= 0 ? size_t{0} : static_cast<size_t>(count);
  };
  const size_t ins = given(data.inputs, data.numInputs), outs = given(data.outputs, data.numOutputs);
  // A failed attempt may leave some channels rewritten. That does no harm, because mapDirection
  // empties the list and sets every view anew.
  if (!remapInPlace(data.inputs, ins, ctx.Buses->InputBuses, ctx.Input, n)) {
    mapDirection(data.inputs, ins, ctx.Buses->InputBuses, ctx.Input, n);
  }
  if (!remapInPlace(data.outputs, outs, ctx.Buses->OutputBuses, ctx.Output, n)) {
    mapDirection(data.outputs, outs, ctx.Buses->OutputBuses, ctx.Output, n);
  }
}

void componentImpl::collectEvents(Context& ctx, vst3::IEventList* list) {
  // Cleared ahead of the early return, so that a block without an event list does not play the
  // events of the block before again.
  blockEvents_.clear();
  ctx.SetDroppedInputEvents(0);
  // Without an event input bus there is no room: nothing is collected.
  if (inputEventCapacity_ == 0 || list == nullptr) return;
  collectEventList(ctx, list);
}

void componentImpl::collectEventList(Context& ctx, vst3::IEventList* list) {
  int32_t dropped = 0;
  const int32_t count = host::eventCount(list);
  for (int32_t i = 0; i < count; ++i) {
    if (host::event(list, i, &cEvent_) != vst3::kResultOk) continue;
    midi::Event e;
    if (cEvent_.type == vst3::Event::kNoteOnEvent) {
      e.Type = midi::EventType::NoteOn;
      e.Channel = static_cast<uint8_t>(cEvent_.noteOn.channel);
      e.Data1 = static_cast<uint8_t>(cEvent_.noteOn.pitch);
      e.Data2 = MidiVelocity(cEvent_.noteOn.velocity);
    } else if (cEvent_.type == vst3::Event::kNoteOffEvent) {
      e.Type = midi::EventType::NoteOff;
      e.Channel = static_cast<uint8_t>(cEvent_.noteOff.channel);
      e.Data1 = static_cast<uint8_t>(cEvent_.noteOff.pitch);
      e.Data2 = MidiVelocity(cEvent_.noteOff.velocity);
    } else {
      continue;
    }
    // Tested after the type check, so only notes count as dropped. With room for 4 and 6 notes in
    // the list, the first 4 in the host's order are kept and 2 are reported as dropped.
    if (blockEvents_.size() == inputEventCapacity_) {
      ++dropped;
      continue;
    }
    e.Offset = cEvent_.sampleOffset;
    blockEvents_.push_back(std::move(e));
  }
  ctx.SetDroppedInputEvents(dropped);
  // publishEvents searches by halving and needs the offsets in ascending order. The sort is
  // stable, so a note-off and a note-on at the same offset keep the order the host gave them.
  core::StableSortBy(std::span(blockEvents_), std::span(eventSortScratch_),
                     [](const midi::Event& e) { return e.Offset; });
}

void componentImpl::collectChanges(Context& ctx, vst3::IParameterChanges* changes) {
  const int32_t queues = host::parameterCount(changes);
  if (queues > 0) collectChangeQueues(ctx, changes, queues);
}

void componentImpl::collectChangeQueues(Context& ctx, vst3::IParameterChanges* changes, int32_t queues) {
  for (int32_t i = 0; i < queues; ++i) {
    vst3::IParamValueQueue* q = host::parameterData(changes, i);
    vst3::ParamID id = 0;
    if (q == nullptr || !host::parameterId(q, &id)) continue;
    const int32_t points = host::pointCount(q);
    for (int32_t j = 0; j < points; ++j) {
      int32_t offset = 0;
      double value = 0;
      if (host::point(q, j, &cSampleOffset_, &cValue_, &offset, &value) != vst3::kResultOk) continue;
      // Value and offset are stored as the host gave them; processAutomated sorts and limits the
      // offsets, and applyGroup tests the values.
      ctx.AddParameterChange(id, value, offset);
    }
  }
}

// Hands over the events from `start` up to but not including `end`, so that neighbouring pieces
// never share one. With events at 0, 16 and 40, the piece from 16 to 64 gets those at 16 and 40.
// The search for the end begins at the first hit, as nothing before it can qualify.
void componentImpl::publishEvents(Context& ctx, int32_t start, int32_t end) const {
  if (blockEvents_.empty()) return ctx.InputEvents().AssignSorted({}, start);
  const auto before = [](const midi::Event& e, int32_t offset) { return e.Offset < offset; };
  const auto first = std::lower_bound(blockEvents_.begin(), blockEvents_.end(), start, before);
  const auto last = std::lower_bound(first, blockEvents_.end(), end, before);
  ctx.InputEvents().AssignSorted(std::span(first, last), start);
}

void componentImpl::applyGroup(Context& ctx, size_t from, size_t to) {
  const std::span<const process::ParameterChange> changes = ctx.ParameterChanges();
  for (size_t i = from; i < to; ++i) {
    const process::ParameterChange& c = changes[i];
    // A program change goes to the program support alone: it skips ApplyParameterChange and the
    // automation callback, and a non-finite value is ignored.
    if (programs_ && c.ParamID == programs_->parameterID()) {
      if (std::isfinite(c.Value)) programs_->applyValue(c.Value);
      continue;
    }
    const bool known = ctx.ApplyParameterChange(c) != nullptr;
    plugin::AutomationParameterProcessor* automation = capabilities_.automationParameters;
    if (automation != nullptr && std::isfinite(c.Value) && known) {
      // The callback sees values from 0 to 1 only: 1.3 arrives as 1.0. The finite test above is
      // needed because std::clamp would let a NaN through.
      automation->AutomationParameterChanged(c.ParamID, std::clamp(c.Value, 0.0, 1.0));
    }
  }
}

void componentImpl::processSubBlock(Context& ctx, int32_t start, int32_t end, vst3::IEventList* outputEvents) {
  // Named so that it lives until the function returns: the audio call and the forwarding both work
  // on the context as it is set up for this piece, and a temporary would be gone before either.
  const process::SubBlock piece(ctx, start, end, chunk_);
  publishEvents(ctx, start, end);
  processor_->ProcessAudio(ctx);
  forwardOutputEvents(ctx, start, outputEvents);
}

void componentImpl::forwardOutputEvents(Context& ctx, int32_t chunkStart, vst3::IEventList* outputEvents) {
  if (outputEvents == nullptr || noteOutputBus_ == nullptr || !noteOutputBus_->Active()) return;
  forwardEventList(ctx, chunkStart, outputEvents);
}

void componentImpl::forwardEventList(Context& ctx, int32_t chunkStart, vst3::IEventList* outputEvents) {
  ctx.OutputEvents().AppendAllEvents(outputEvents_);
  const int32_t n = ctx.NumSamples();
  for (const midi::Event& e : outputEvents_) {
    const bool note = e.Type == midi::EventType::NoteOn || e.Type == midi::EventType::NoteOff;
    // Other event types, and notes whose offset lies outside the rendered piece or whose data is
    // out of MIDI range, are left out one by one; the rest still go to the host.
    if (!note || e.Offset < 0 || e.Offset >= n || e.Note() >= 128 || e.Velocity() >= 128 || e.Channel > 15) continue;
    vst3::Event out{};
    out.busIndex = 0;
    // The processor counts from the start of its piece and the host from the start of the block:
    // offset 5 in a piece that starts at 16 is sent as 21.
    out.sampleOffset = chunkStart + e.Offset;
    if (e.Type == midi::EventType::NoteOn) {
      out.type = vst3::Event::kNoteOnEvent;
      // Velocity 127 becomes 1.0 and 64 about 0.504. The -1 means that the note has no id. The
      // note-off structure below orders its fields differently, so the two lists cannot be
      // swapped.
      out.noteOn = {static_cast<int16_t>(e.Channel), static_cast<int16_t>(e.Data1), 0.0f,
                    static_cast<float>(e.Data2) / 127.0f, 0, -1};
    } else {
      out.type = vst3::Event::kNoteOffEvent;
      out.noteOff = {static_cast<int16_t>(e.Channel), static_cast<int16_t>(e.Data1),
                     static_cast<float>(e.Data2) / 127.0f, -1, 0.0f};
    }
    host::addEvent(outputEvents, &out);
  }
  // Both lists are emptied so that the next piece does not send these events again.
  outputEvents_.clear();
  ctx.OutputEvents().Clear();
}

}  // namespace pelmor::runtime
