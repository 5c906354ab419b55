/*
 * Runs one processor for a host: port addresses arrive through Connect, and Run applies control
 * changes, reports latency and then passes the audio buffers on as channels of a reused context.
 * Activate and Deactivate bracket the processing. LoadState leaves an atomic flag that the next
 * Run consumes.
 */
#include "lv2/instance.h"

#include <algorithm>
#include <cstring>

#include "framework/process/sub_block.h"

namespace pelmor::lv2 {

core::Result<std::unique_ptr<Instance>> Instance::New(const Definition& def, double sampleRate) {
  std::unique_ptr<plugin::Processor> processor = def.Plugin->CreateProcessor();
  if (processor == nullptr) return core::Error::WithText("lv2: the plug-in made no processor");
  if (core::Error err = processor->Initialize(sampleRate, def.MaxBlock)) return err;
  return std::unique_ptr<Instance>(new Instance(def, std::move(processor)));
}

// Members initialise in declaration order, so processor_ is filled before the members built from
// it, and the moved-from argument must not be read any more. The casts give null when the
// processor lacks the interface.
Instance::Instance(const Definition& def, std::unique_ptr<plugin::Processor> processor)
    : def_(def),
      processor_(std::move(processor)),
      automation_(dynamic_cast<plugin::AutomationParameterProcessor*>(processor_.get())),
      processing_(dynamic_cast<plugin::ProcessingStateProcessor*>(processor_.get())),
      controls_(def.Ports, processor_->GetParameters()),
      ctx_({.BlockSize = def.MaxBlock, .ChangeCapacity = 0, .SampleScratch = 0, .QueueCapacity = 0, .EventScratch = 0},
           processor_->GetParameters()),
      audio_(def.Ports.size(), nullptr) {
  for (uint32_t i = 0; i < def.Ports.size(); ++i) {
    if (def.Ports[i].Kind == PortKind::AudioInput) inputPorts_.push_back(i);
    if (def.Ports[i].Kind == PortKind::AudioOutput) outputPorts_.push_back(i);
  }
  ctx_.Input.resize(inputPorts_.size());
  ctx_.Output.resize(outputPorts_.size());
  pieces_.Input.reserve(inputPorts_.size());
  pieces_.Output.reserve(outputPorts_.size());
  connected_ = connected();
}

Instance::~Instance() { Deactivate(); }

void Instance::Connect(uint32_t port, void* data) {
  if (port >= def_.Ports.size()) return;
  switch (def_.Ports[port].Kind) {
    case PortKind::AudioInput:
    case PortKind::AudioOutput:
      audio_[port] = static_cast<float*>(data);
      connected_ = connected();
      break;
    case PortKind::ControlInput:
      controls_.Connect(port, static_cast<const float*>(data));
      break;
    case PortKind::LatencyOutput:
      latency_ = static_cast<float*>(data);
      break;
  }
}

// The processor goes active before processing starts, and Deactivate undoes the two in reverse.
// active_ makes a repeated call do nothing.
void Instance::Activate() {
  if (active_) return;
  active_ = true;
  processor_->SetActive(true);
  if (processing_ != nullptr) processing_->SetProcessing(true);
}

void Instance::Deactivate() {
  if (!active_) return;
  active_ = false;
  if (processing_ != nullptr) processing_->SetProcessing(false);
  processor_->SetActive(false);
}

void Instance::Run(uint32_t n) noexcept {
  try {
    // Only a restore sets the flag: a plain read keeps the exchange (a locked
    // instruction) out of the ordinary run.
    const bool quiet = quiet_.load(std::memory_order_acquire) && quiet_.exchange(false, std::memory_order_acq_rel);
    // Comes before the latency read and the connection check, so the latency is asked for after
    // the new values are set, and parameters follow their ports even while an audio port is
    // unconnected.
    controls_.Sync(automation_, quiet);
    if (latency_ != nullptr) *latency_ = static_cast<float>(processor_->GetLatencySamples());
    if (!connected_) return silence(n);
    // Channels count within one direction, ports across the whole definition: with outputs at
    // ports 2 and 3, Output[0] takes audio_[2].
    for (size_t i = 0; i < inputPorts_.size(); ++i) ctx_.Input[i] = process::Channel(audio_[inputPorts_[i]], n);
    for (size_t i = 0; i < outputPorts_.size(); ++i) ctx_.Output[i] = process::Channel(audio_[outputPorts_[i]], n);
    ctx_.SetNumSamples(static_cast<int32_t>(n));
    // An empty run still hands the processor the new values, as a VST3
    // host's zero-length flush does.
    const uint32_t piece = static_cast<uint32_t>(def_.MaxBlock);
    if (n <= piece) return processor_->ProcessAudio(ctx_);
    // With MaxBlock 4096 and n 10000 the pieces are 0 to 4096, 4096 to 8192 and 8192 to 10000.
    for (uint32_t done = 0; done < n; done += piece) {
      const process::SubBlock sub(ctx_, static_cast<int32_t>(done), static_cast<int32_t>(std::min(n, done + piece)),
                                  pieces_);
      processor_->ProcessAudio(ctx_);
    }
  } catch (...) {
    // Blanks the whole run, including pieces already processed.
    silence(n);
  }
}

bool Instance::connected() const {
  for (uint32_t port : inputPorts_) {
    if (audio_[port] == nullptr) return false;
  }
  for (uint32_t port : outputPorts_) {
    if (audio_[port] == nullptr) return false;
  }
  return true;
}

void Instance::silence(uint32_t n) {
  for (uint32_t port : outputPorts_) {
    if (audio_[port] != nullptr) std::memset(audio_[port], 0, n * sizeof(float));
  }
}

core::Error Instance::SaveState(state::Writer& w) {
  if (def_.State == nullptr) return ErrNoState;
  return def_.State->Save(*processor_, w);
}

core::Error Instance::LoadState(state::Reader& r) {
  if (def_.State == nullptr) return ErrNoState;
  if (core::Error err = def_.State->Load(*processor_, r)) return err;
  // Set only after a successful load. The release pairs with the acquire in Run, so a run that
  // sees the flag also sees what the load wrote. The flag starts true, so the first run is quiet
  // too.
  quiet_.store(true, std::memory_order_release);
  return {};
}

}  // namespace pelmor::lv2
