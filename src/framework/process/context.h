// What a processor sees of one block (or sub-block): audio channels, sample
// rate, transport, events and scratch space, and the block's parameter
// automation. Everything is sized when the context is built; using it
// allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/process/parameter_change.h"
#include "framework/process/transport.h"
#include "midi/event.h"
#include "midi/queue.h"

namespace pelmor::param {
class Parameter;
class Registry;
}
namespace pelmor::bus {
class Configuration;
struct Info;
}  // namespace pelmor::bus

namespace pelmor::process {

using Channel = std::span<float>;

// The channels of one audio bus (empty when the bus is not mapped this block).
struct BusBuffers {
  std::span<const Channel> Channels;
  const bus::Info* BusInfo = nullptr;
};

class Context;

// A per-bus view of the context's channels.
struct MultiBusContext {
  Context* Owner = nullptr;
  std::vector<BusBuffers> InputBuses;
  std::vector<BusBuffers> OutputBuses;
  const bus::Configuration* BusConfig = nullptr;
};

struct ContextSizes {
  int32_t BlockSize = 0;          // work and temporary buffers, in samples
  int32_t ChangeCapacity = 8192;  // parameter changes per block
  int32_t SampleScratch = 32;
  int32_t QueueCapacity = 128;
  int32_t EventScratch = 64;
};

class Context {
 public:
  explicit Context(const ContextSizes& sizes, param::Registry* params);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  std::vector<Channel> Input;   // mapped input channels, bus after bus
  std::vector<Channel> Output;  // mapped output channels, bus after bus
  double SampleRate = 0;
  MultiBusContext* Buses = nullptr;  // null without a bus configuration
  TransportInfo Transport;

  // The authoritative length if set, else the first input's, else the first
  // output's, else 0.
  int32_t NumSamples() const {
    if (hasNumSamples_) return numSamples_;
    if (!Input.empty()) return static_cast<int32_t>(Input.front().size());
    if (!Output.empty()) return static_cast<int32_t>(Output.front().size());
    return 0;
  }
  // Stores max(n, 0) as the authoritative length.
  void SetNumSamples(int32_t n) {
    numSamples_ = n > 0 ? n : 0;
    hasNumSamples_ = true;
  }

  std::span<float> WorkBuffer() { return workBuffer_; }
  std::span<float> TempBuffer() { return tempBuffer_; }
  std::vector<float>& SampleIn() { return sampleIn_; }
  std::vector<float>& SampleOut() { return sampleOut_; }
  std::vector<midi::Event>& EventScratch() { return eventScratch_; }
  std::vector<midi::Event>& DispatchScratch() { return dispatchScratch_; }

  // Events for the processor (offsets relative to the current sub-block) and
  // events from it.
  midi::EventBuffer& Events() { return eventBuffer_; }
  midi::EventQueue& InputEvents() { return eventBuffer_.Input(); }
  midi::EventQueue& OutputEvents() { return eventBuffer_.Output(); }

  param::Registry* Parameters() const { return params_; }

  // Input events of the block lost because there was no room for them.
  int32_t DroppedInputEvents() const { return droppedInputEvents_; }
  void SetDroppedInputEvents(int32_t n) { droppedInputEvents_ = n; }

  // Parameter automation of the block.
  int32_t ChangeCapacity() const { return static_cast<int32_t>(paramChanges_.size()); }
  int32_t ChangeCount() const { return changeCount_; }
  std::span<const ParameterChange> ParameterChanges() const { return {paramChanges_.data(), size_t(changeCount_)}; }
  int32_t CoalescedParameterChanges() const { return coalescedCount_; }
  int32_t DroppedParameterChanges() const { return droppedCount_; }
  // Stores a point; when the array is full the latest entry of the same
  // parameter takes the point's value and offset (coalesced), else the point
  // is lost (dropped).
  void AddParameterChange(uint32_t id, double value, int32_t sampleOffset);
  void ResetParameterChanges() { changeCount_ = coalescedCount_ = droppedCount_ = 0; }
  // Stable sort of the used entries by SampleOffset; no allocation.
  void SortParameterChanges();
  // Sets the parameter's normalised value when the registry knows the id;
  // returns that parameter, or null.
  param::Parameter* ApplyParameterChange(const ParameterChange& change) const;

  // Attaches the per-bus view (owned by the context).
  MultiBusContext& AttachBuses(const bus::Configuration* config);

 private:
  int32_t numSamples_ = 0;
  bool hasNumSamples_ = false;
  std::vector<float> workBuffer_;
  std::vector<float> tempBuffer_;
  std::vector<float> sampleIn_;
  std::vector<float> sampleOut_;
  param::Registry* params_;
  std::vector<ParameterChange> paramChanges_;
  std::vector<ParameterChange> sortScratch_;
  int32_t changeCount_ = 0;
  int32_t coalescedCount_ = 0;
  int32_t droppedCount_ = 0;
  int32_t droppedInputEvents_ = 0;
  midi::EventBuffer eventBuffer_;
  std::vector<midi::Event> eventScratch_;
  std::vector<midi::Event> dispatchScratch_;
  MultiBusContext multiBus_;
};

}  // namespace pelmor::process
