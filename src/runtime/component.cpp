/*
 * Carries out the host's lifecycle, bus and set-up calls on one plug-in instance by checking the
 * arguments, translating between host and bus-module values and passing the work to the processor.
 * Bus queries read the processor's bus configuration, which initialize, or failing that
 * setupProcessing, stores in busConfig_. setupProcessing then hands the sample rate and block size
 * to the processor and has buildContext size the context and event buffers from them. publish
 * makes the new context visible to the audio thread through an atomic pointer. One mutex
 * serialises setActive, setupProcessing and terminate, and set-up must come before activation and
 * processing.
 */
#include "runtime/component.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/format.h"
#include "core/text.h"
#include "framework/bus/errors.h"
#include "framework/param/registry.h"
#include "runtime/bus_mapping.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {

using plugin::HostCall;
using process::Channel;

// setBusArrangements compares against this result and getBusArrangement reports it, so the host is
// offered exactly the value that is later accepted. Counts without a case of their own get the
// lowest n bits set: 3 channels give 0x7.
vst3::SpeakerArrangement ArrangementForChannels(int32_t n) {
  switch (n) {
    case 1: return 0x80000;
    case 2: return 0x3;
    case 4: return 0x33;
    case 5: return 0x37;
    case 6: return 0x3F;
    case 7: return 0x637;
    case 8: return 0x63F;
    default: break;
  }
  if (n <= 0) return 0;
  // Shifting a 64-bit value by 64 or more is undefined, so these counts take all bits here, before
  // the shift below.
  if (n >= 64) return ~vst3::SpeakerArrangement{0};
  return (vst3::SpeakerArrangement{1} << n) - 1;
}

uint8_t MidiVelocity(float velocity) {
  // NaN would pass through round and clamp, and converting it to an integer is undefined. Other
  // values are rounded, halves away from zero, then clamped: 0.5 gives 63.5 and so 64, while 1.2
  // gives 152 and so 127.
  if (std::isnan(velocity)) return 0;
  const double v = std::round(static_cast<double>(velocity) * 127.0);
  return static_cast<uint8_t>(std::clamp(v, 0.0, 127.0));
}

componentImpl::componentImpl(std::unique_ptr<plugin::Processor> processor)
    : processor_(std::move(processor)), capabilities_(probeCapabilities(processor_.get())) {
  hostCallObserver_ = dynamic_cast<plugin::HostCallObserver*>(processor_.get());
  // Before initialize there is no bus configuration: the first context has
  // the default block size and no per-bus view.
  buildContext();
}

size_t componentImpl::inputEventCapacity(int32_t blockSize) {
  const bus::Configuration* config = buses();
  if (config == nullptr) return 0;
  for (const bus::Info& b : config->EventBuses()) {
    if (b.Direction == bus::kInput) {
      // A block size of 512 gives 1024 events, 8192 stays 8192, and 1048576 gives 16384.
      return static_cast<size_t>(std::clamp(blockSize, kMinInputEvents, kMaxInputEvents));
    }
  }
  return 0;
}

// Moving current_ into retired_ frees the context before that one, so exactly one older context
// outlives a publish. Until the store, processCtx_ still points to the context now held by
// retired_, which is alive. The release store pairs with the acquire load in context(), so a
// reader sees a fully built object.
void componentImpl::publish(std::unique_ptr<process::Context> ctx) {
  retired_ = std::move(current_);
  current_ = std::move(ctx);
  processCtx_.store(current_.get(), std::memory_order_release);
}

// Lets bus queries work before initialize has stored the configuration. activateBus does not use
// this fallback and fails until busConfig_ is set.
bus::Configuration* componentImpl::buses() {
  if (busConfig_ != nullptr) return busConfig_;
  return processor_ ? processor_->GetBuses() : nullptr;
}

core::Error componentImpl::initialize() {
  trace(HostCall{"IComponent.initialize"});
  if (!processor_) return ErrNoProcessor;
  // The host has not given a sample rate yet, so the processor starts with the provisional one;
  // setupProcessing initialises it again with the real rate. On an error busConfig_ stays as it
  // was.
  if (core::Error err = processor_->Initialize(kProvisionalSampleRate, maxBlockSize_)) return err;
  busConfig_ = processor_->GetBuses();
  return {};
}

core::Error componentImpl::terminate() {
  trace(HostCall{"IComponent.terminate"});
  plugin::TerminatingProcessor* t = capabilities_.terminating;
  if (t == nullptr) return {};
  std::lock_guard lock(mu_);
  // The flag is set only after Terminate succeeds: a failed call can be repeated, while a repeat
  // after success does nothing and reports success.
  if (terminated_) return {};
  if (core::Error err = t->Terminate()) return err;
  terminated_ = true;
  return {};
}

int32_t componentImpl::getBusCount(int32_t mediaType, int32_t direction) {
  trace(HostCall{"IComponent.getBusCount", {mediaType, direction, 0}});
  bus::Configuration* config = buses();
  // A media type other than audio and event counts no bus.
  return config ? config->GetBusCount(busMediaType(mediaType), busDirection(direction)) : 0;
}

core::Error componentImpl::getBusInfo(int32_t mediaType, int32_t direction, int32_t index, vst3::BusInfo* info) {
  trace(HostCall{"IComponent.getBusInfo", {mediaType, direction, index}});
  if (info == nullptr) return vst3::ErrInvalidArgument;
  bus::Configuration* config = buses();
  const std::optional<bus::Info> b =
      config ? config->GetBusInfo(busMediaType(mediaType), busDirection(direction), index) : std::nullopt;
  if (!b) return vst3::ErrNotImplemented;
  info->mediaType = vst3MediaType(b->MediaType);
  info->direction = vst3Direction(b->Direction);
  info->channelCount = b->ChannelCount;
  core::PutUTF16(b->Name, info->name);
  info->busType = vst3BusType(b->BusType);
  info->flags = b->DefaultActive() ? uint32_t{vst3::BusInfo::kDefaultActive} : 0u;
  return {};
}

core::Error componentImpl::activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
  trace(HostCall{"IComponent.activateBus", {mediaType, direction, index}, state ? 1.0 : 0.0});
  if (busConfig_ == nullptr) return bus::ErrBusNotFound;
  return busConfig_->SetBusActive(busMediaType(mediaType), busDirection(direction), index, state);
}

core::Error componentImpl::setActive(bool state) {
  trace(HostCall{"IComponent.setActive", {state ? 1 : 0, 0, 0}});
  std::lock_guard lock(mu_);
  active_ = state;
  if (!state) {
    if (process::Context* ctx = context()) {
      // Changes and events still queued in the context are dropped, so they cannot reach the first
      // block after the next activation.
      ctx->ResetParameterChanges();
      ctx->Events().ClearAll();
    }
  }
  if (!processor_) return ErrNoProcessor;
  return processor_->SetActive(state);
}

// Accepts only the layout the buses already have and changes nothing. For a stereo output bus 0x3
// succeeds, and the mono value 0x80000 is an invalid argument.
core::Error componentImpl::setBusArrangements(const vst3::SpeakerArrangement* inputs, int32_t numIns,
                                              const vst3::SpeakerArrangement* outputs, int32_t numOuts) {
  trace(HostCall{"IAudioProcessor.setBusArrangements", {numIns, numOuts, 0}});
  if (numIns < 0 || numOuts < 0 || (inputs == nullptr && numIns > 0) || (outputs == nullptr && numOuts > 0)) {
    return vst3::ErrInvalidArgument;
  }
  bus::Configuration* config = buses();
  const struct {
    int32_t direction;
    const vst3::SpeakerArrangement* arr;
    int32_t count;
  } sides[] = {{bus::kInput, inputs, numIns}, {bus::kOutput, outputs, numOuts}};
  for (const auto& side : sides) {
    const int32_t have = config ? config->GetBusCount(bus::kAudio, side.direction) : 0;
    // Without a configuration `have` is 0, so any side with buses returns here and the loop below
    // never dereferences a null config.
    if (side.count != have) return vst3::ErrInvalidArgument;
    for (int32_t i = 0; i < side.count; ++i) {
      const std::optional<bus::Info> b = config->GetBusInfo(bus::kAudio, side.direction, i);
      if (!b || side.arr[i] != ArrangementForChannels(b->ChannelCount)) return vst3::ErrInvalidArgument;
    }
  }
  return {};
}

core::Error componentImpl::getBusArrangement(int32_t direction, int32_t index, vst3::SpeakerArrangement* arr) {
  trace(HostCall{"IAudioProcessor.getBusArrangement", {direction, index, 0}});
  if (arr == nullptr) return vst3::ErrInvalidArgument;
  bus::Configuration* config = buses();
  const std::optional<bus::Info> b =
      config ? config->GetBusInfo(bus::kAudio, busDirection(direction), index) : std::nullopt;
  if (!b) return bus::ErrBusNotFound;
  *arr = ArrangementForChannels(b->ChannelCount);
  return {};
}

core::Error componentImpl::canProcessSampleSize(int32_t size) const {
  trace(HostCall{"IAudioProcessor.canProcessSampleSize", {size, 0, 0}});
  return size == vst3::kSample32 ? core::Error{} : core::Error(vst3::ErrNotImplemented);
}

uint32_t componentImpl::getLatencySamples() const {
  trace(HostCall{"IAudioProcessor.getLatencySamples"});
  return processor_ ? static_cast<uint32_t>(processor_->GetLatencySamples()) : 0;
}

uint32_t componentImpl::getTailSamples() const {
  trace(HostCall{"IAudioProcessor.getTailSamples"});
  return processor_ ? static_cast<uint32_t>(processor_->GetTailSamples()) : 0;
}

core::Error componentImpl::setupProcessing(const vst3::ProcessSetup* setup) {
  // Must precede the trace, which reads the set-up's fields.
  if (setup == nullptr) return core::Errorf("setup processing: nil process setup");
  trace(HostCall{"IAudioProcessor.setupProcessing",
                 {setup->maxSamplesPerBlock, setup->processMode, setup->symbolicSampleSize},
                 setup->sampleRate});
  std::lock_guard lock(mu_);
  if (active_ || isProcessing()) return ErrSetupWhileActive;
  if (setup->maxSamplesPerBlock > kMaxBlockSize) {
    return core::Error::WithText(core::Format("setup processing: block size %d exceeds the maximum of %d samples",
                                              setup->maxSamplesPerBlock, kMaxBlockSize),
                                 {}, &ErrBlockSizeTooLarge);
  }
  sampleRate_.store(setup->sampleRate, std::memory_order_release);
  // A zero or negative size keeps the previous maximum, while the sample rate is still taken over.
  if (setup->maxSamplesPerBlock > 0) maxBlockSize_ = setup->maxSamplesPerBlock;
  if (!processor_) return ErrNoProcessor;
  try {
    if (core::Error err = processor_->Initialize(setup->sampleRate, maxBlockSize_)) {
      return core::Errorf("setup processing: initialize processor: %w", err);
    }
    // Covers a set-up without a successful initialize before it. It must run before buildContext,
    // which gives the context its buses only when busConfig_ is set.
    if (busConfig_ == nullptr) busConfig_ = processor_->GetBuses();
    buildContext();
  } catch (const std::bad_alloc&) {
    return ErrSetupOutOfMemory;
  }
  return {};
}

void componentImpl::buildContext() {
  // Everything is allocated first and taken over only when all of it exists,
  // so that an allocation failure leaves the previous set-up whole.
  process::ContextSizes sizes;
  sizes.BlockSize = std::max(maxBlockSize_, 0);
  // A maximum of 64 samples gives room for 128 changes, 8192 gives 8192, and 65536 gives 16384.
  sizes.ChangeCapacity = std::clamp(maxBlockSize_, kMinChangeCapacity, kMaxChangeCapacity);
  auto ctx = std::make_unique<process::Context>(sizes, parameters());

  const bus::Info* noteOutputBus = nullptr;
  process::SubBlockScratch chunk;
  if (busConfig_ != nullptr) {
    process::MultiBusContext& view = ctx->AttachBuses(busConfig_);
    // Indexed by bus direction, which is why the loop tests for the two known directions before
    // adding. A stereo main input and a stereo side input add up to 4 input channels.
    size_t channels[2] = {0, 0};
    for (const bus::Info& b : busConfig_->AudioBuses()) {
      const process::BusBuffers entry{{}, &b};
      (b.Direction == bus::kInput ? view.InputBuses : view.OutputBuses).push_back(entry);
      if (b.Direction == bus::kInput || b.Direction == bus::kOutput) {
        channels[b.Direction] += static_cast<size_t>(std::max(b.ChannelCount, 0));
      }
    }
    ctx->Input.reserve(channels[bus::kInput]);
    ctx->Output.reserve(channels[bus::kOutput]);
    chunk.Input.reserve(channels[bus::kInput]);
    chunk.Output.reserve(channels[bus::kOutput]);
    chunk.InputBuses.assign(view.InputBuses.size(), process::BusBuffers{});
    chunk.OutputBuses.assign(view.OutputBuses.size(), process::BusBuffers{});
    for (const bus::Info& b : busConfig_->EventBuses()) {
      if (b.Direction == bus::kOutput) {
        // The first event output bus in configuration order is used. The pointer refers into the
        // configuration's own list, so that list must not be rebuilt while noteOutputBus_ is in
        // use.
        noteOutputBus = &b;
        break;
      }
    }
  }
  size_t outputCapacity = kDefaultOutputEvents;
  if (noteOutputBus != nullptr) {
    if (plugin::OutputEventCapacityProvider* p = capabilities_.outputEventCapacity) {
      const int32_t wanted = p->OutputEventCapacity(maxBlockSize_);
      // The processor can only raise the default of 128: a wish for 64 still gives 128, and 1000
      // gives 1000.
      outputCapacity = static_cast<size_t>(std::max(wanted, kDefaultOutputEvents));
      ctx->Events().ReserveOutputEvents(outputCapacity);
    }
  }
  std::vector<midi::Event> outputEvents;
  outputEvents.reserve(outputCapacity);
  const size_t inputEvents = inputEventCapacity(maxBlockSize_);
  ctx->InputEvents().Reserve(inputEvents);
  // The scratch list gets real elements, whereas blockEvents stays empty with only its capacity
  // reserved.
  std::vector<midi::Event> blockEvents, eventSortScratch(inputEvents);
  blockEvents.reserve(inputEvents);

  noteOutputBus_ = noteOutputBus;
  std::swap(chunk_, chunk);
  outputEvents_.swap(outputEvents);
  blockEvents_.swap(blockEvents);
  eventSortScratch_.swap(eventSortScratch);
  inputEventCapacity_ = inputEvents;
  // Comes last, so the context becomes visible only after the buffers used alongside it are in
  // place.
  publish(std::move(ctx));
}

core::Error componentImpl::setProcessing(bool state) {
  trace(HostCall{"IAudioProcessor.setProcessing", {state ? 1 : 0, 0, 0}});
  if (plugin::ProcessingStateProcessor* p = capabilities_.processingState) {
    // A refusal by the processor returns before the flag or the programs' ownership changes.
    if (core::Error err = p->SetProcessing(state)) return err;
  }
  if (state) {
    // Ownership is marked before the flag goes up and released after it goes down, so the programs
    // count as audio-owned for the whole time isProcessing() is true.
    if (programs_) programs_->markAudioOwned();
    processing_.store(true, std::memory_order_release);
  } else {
    processing_.store(false, std::memory_order_release);
    if (programs_) programs_->releaseAudioOwned();
  }
  return {};
}

}  // namespace pelmor::runtime
