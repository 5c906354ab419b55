// The runtime half of one plug-in instance: lifecycle, buses, processing
// set-up, component state and the process call. Everything `process` needs is
// sized here, off the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "framework/bus/configuration.h"
#include "framework/plugin/contract.h"
#include "framework/process/context.h"
#include "framework/process/sub_block.h"
#include "midi/event.h"
#include "runtime/capabilities.h"
#include "runtime/programs.h"
#include "vst3/controller.h"
#include "vst3/audio_processor.h"

namespace pelmor::runtime {

class componentWrapper;

inline constexpr int32_t kDefaultMaxBlockSize = 8192;
// The largest maximum block size setupProcessing accepts: 2^20 samples (about
// 22 s at 48 kHz, 8 MiB of work buffers), well above the few hundred
// thousand samples of the largest offline render blocks.
inline constexpr int32_t kMaxBlockSize = 1 << 20;
inline constexpr double kProvisionalSampleRate = 48000.0;
inline constexpr int32_t kMinChangeCapacity = 128;
inline constexpr int32_t kMaxChangeCapacity = 16384;
inline constexpr int32_t kDefaultOutputEvents = 128;
// Input events kept per block: the maximum block size clamped to this range,
// none without an event input bus. Further events of a block are dropped and
// counted.
inline constexpr int32_t kMinInputEvents = 1024;
inline constexpr int32_t kMaxInputEvents = 16384;

inline constexpr core::ErrorKind ErrNoProcessor{"component has no processor"};
inline constexpr core::ErrorKind ErrNoRegistry{"processor has no parameter registry"};
// setupProcessing rebuilds what `process` uses, so it is refused while the
// component is active or processing.
inline constexpr core::ErrorKind ErrSetupWhileActive{"setup processing: component is active"};
// "setup processing: block size %d exceeds the maximum of %d samples".
inline constexpr core::ErrorKind ErrBlockSizeTooLarge{"setup processing: block size exceeds the maximum"};
inline constexpr core::ErrorKind ErrSetupOutOfMemory{"setup processing: out of memory"};

// The VST3 speaker arrangement of a bus with n channels.
vst3::SpeakerArrangement ArrangementForChannels(int32_t n);
// A VST3 note velocity (0..1) as a MIDI velocity (0..127); NaN gives 0.
uint8_t MidiVelocity(float velocity);

class componentImpl {
 public:
  explicit componentImpl(std::unique_ptr<plugin::Processor> processor);
  componentImpl(const componentImpl&) = delete;
  componentImpl& operator=(const componentImpl&) = delete;

  plugin::Processor* processor() const { return processor_.get(); }
  // The processor's optional interfaces, probed when the component was built.
  const processorCapabilities& capabilities() const { return capabilities_; }
  param::Registry* parameters() const { return processor_ ? processor_->GetParameters() : nullptr; }
  factoryPrograms* programs() const { return programs_.get(); }
  void setPrograms(std::unique_ptr<factoryPrograms> p) { programs_ = std::move(p); }
  // Reports a host call to the processor's observer, if it has one.
  void trace(const plugin::HostCall& call) const {
    if (hostCallObserver_ != nullptr) hostCallObserver_->ObserveHostCall(call);
  }

  // Host operations; errors become kResultFalse at the boundary.
  core::Error initialize();
  core::Error terminate();
  int32_t getBusCount(int32_t mediaType, int32_t direction);
  core::Error getBusInfo(int32_t mediaType, int32_t direction, int32_t index, vst3::BusInfo* info);
  core::Error activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state);
  core::Error setActive(bool state);
  core::Error setBusArrangements(const vst3::SpeakerArrangement* inputs, int32_t numIns,
                                 const vst3::SpeakerArrangement* outputs, int32_t numOuts);
  core::Error getBusArrangement(int32_t direction, int32_t index, vst3::SpeakerArrangement* arr);
  core::Error canProcessSampleSize(int32_t size) const;
  uint32_t getLatencySamples() const;
  uint32_t getTailSamples() const;
  // Refused, changing nothing, while active or processing and for a maximum
  // block size above kMaxBlockSize; an allocation failure keeps the previous
  // context.
  core::Error setupProcessing(const vst3::ProcessSetup* setup);
  core::Error setProcessing(bool state);
  core::Error setState(const std::vector<uint8_t>& bytes);
  core::Result<std::vector<uint8_t>> getState();
  // Audio thread; allocates nothing in the steady state.
  core::Error process(vst3::ProcessData* data);

  // Edit controller (component_controller.cpp). Each reports its host call
  // first; unknown ids are "invalid argument".
  int32_t getParameterCount() const;
  core::Error getParameterInfo(int32_t index, vst3::ParameterInfo* info) const;
  // A null `text` still succeeds.
  core::Error getParamStringByValue(uint32_t id, double normalized, vst3::char16* text) const;
  // A null `text` reads as empty.
  core::Error getParamValueByString(uint32_t id, const vst3::char16* text, double* normalized) const;
  // Unknown ids give `value` back.
  double normalizedParamToPlain(uint32_t id, double value) const;
  double plainParamToNormalized(uint32_t id, double value) const;
  // 0.0 for an unknown id.
  double getParamNormalized(uint32_t id) const;
  // Host and editor edits: the program-change parameter selects a program;
  // a non-finite value changes nothing; the processor is told the clamped value.
  core::Error setParamNormalized(uint32_t id, double value);
  // The controller state of its own, when the processor keeps one.
  plugin::EditorStateProvider* editorState() const { return capabilities_.editorState; }
  // The processor's editor factory, or null when it has no editor.
  plugin::EditorProvider* editorProvider() const { return capabilities_.editorProvider; }

  // MIDI controller mapping (component_midi.cpp).
  bool hasMIDIControllerMapping() const { return capabilities_.midiControllerMapper != nullptr; }
  // The parameter mapped to a controller of an event input bus.
  core::Result<uint32_t> midiControllerAssignment(int32_t busIndex, int16_t channel, int16_t controller);

  bool isProcessing() const { return processing_.load(std::memory_order_acquire); }
  bool isActive() const { return active_; }
  int32_t maxBlockSize() const { return maxBlockSize_; }
  double sampleRate() const { return sampleRate_.load(std::memory_order_acquire); }
  // The context `process` uses now (null before the first one is built).
  process::Context* context() const { return processCtx_.load(std::memory_order_acquire); }
  bool isLatencyChangeProcessor() const { return capabilities_.latencyChange != nullptr; }

  componentWrapper* wrapper = nullptr;

 private:
  bus::Configuration* buses();
  void buildContext();
  // The input events a block keeps, for blocks of up to `blockSize` samples.
  size_t inputEventCapacity(int32_t blockSize);
  void publish(std::unique_ptr<process::Context> ctx);

  // The process call, step by step (process_call.cpp). The steps of every
  // block are inlined there: at small blocks a call costs more than most of
  // them do. What only some blocks need (events, automation) is out of line,
  // so that it takes no registers from the rest.
  [[gnu::always_inline]] inline void updateTransport(const vst3::ProcessContext* host,
                                                     process::TransportInfo& t) const;
  [[gnu::always_inline]] inline void mapBuffers(process::Context& ctx, const vst3::ProcessData& data);
  // Fills blockEvents_ in offset order (equal offsets in arrival order).
  [[gnu::always_inline]] inline void collectEvents(process::Context& ctx, vst3::IEventList* list);
  [[gnu::noinline]] void collectEventList(process::Context& ctx, vst3::IEventList* list);
  [[gnu::always_inline]] inline void collectChanges(process::Context& ctx, vst3::IParameterChanges* changes);
  [[gnu::noinline]] void collectChangeQueues(process::Context& ctx, vst3::IParameterChanges* changes,
                                             int32_t queues);
  [[gnu::always_inline]] inline void publishEvents(process::Context& ctx, int32_t start, int32_t end) const;
  // The block cut at its automation offsets.
  [[gnu::noinline]] void processAutomated(process::Context& ctx, const vst3::ProcessData& data);
  void applyGroup(process::Context& ctx, size_t from, size_t to);
  void processSubBlock(process::Context& ctx, int32_t start, int32_t end, vst3::IEventList* outputEvents);
  [[gnu::always_inline]] inline void forwardOutputEvents(process::Context& ctx, int32_t chunkStart,
                                                         vst3::IEventList* outputEvents);
  [[gnu::noinline]] void forwardEventList(process::Context& ctx, int32_t chunkStart, vst3::IEventList* outputEvents);

  std::unique_ptr<plugin::Processor> processor_;
  plugin::HostCallObserver* hostCallObserver_ = nullptr;
  processorCapabilities capabilities_;
  std::unique_ptr<factoryPrograms> programs_;

  // The published context and the one before it: a block that loaded the
  // previous context just before a new one was published can finish with it.
  std::atomic<process::Context*> processCtx_{nullptr};
  std::unique_ptr<process::Context> current_;
  std::unique_ptr<process::Context> retired_;

  bus::Configuration* busConfig_ = nullptr;
  std::atomic<double> sampleRate_{0};
  std::atomic<bool> processing_{false};
  int32_t maxBlockSize_ = kDefaultMaxBlockSize;
  bool active_ = false;
  bool terminated_ = false;
  std::mutex mu_;

  // Audio-thread storage, sized at set-up.
  process::SubBlockScratch chunk_;
  std::vector<midi::Event> blockEvents_;
  std::vector<midi::Event> eventSortScratch_;
  size_t inputEventCapacity_ = 0;  // events a block keeps; reserved in both lists
  std::vector<midi::Event> outputEvents_;
  const bus::Info* noteOutputBus_ = nullptr;

  // Cells the host writes into during `process`.
  int32_t cSampleOffset_ = 0;
  double cValue_ = 0;
  vst3::Event cEvent_{};
};

}  // namespace pelmor::runtime
