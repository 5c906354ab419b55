// One LV2 instance over a framework processor: the connected ports, the
// process context sized for the definition's largest piece, and the
// processor's optional interfaces found once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "framework/process/context.h"
#include "framework/process/sub_block.h"
#include "lv2/control_ports.h"
#include "lv2/definition.h"

namespace pelmor::lv2 {

inline constexpr core::ErrorKind ErrNoState{"lv2: the plug-in keeps no state"};

class Instance {
 public:
  // The processor initialised at `sampleRate` for pieces of at most
  // def.MaxBlock frames; its own error when it refuses the rate.
  static core::Result<std::unique_ptr<Instance>> New(const Definition& def, double sampleRate);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Ports outside the definition are ignored.
  void Connect(uint32_t port, void* data);
  void Activate();
  void Deactivate();
  // Any n, 0 included: the ports' changes first (quietly after a restore),
  // then the audio, cut into sub-blocks of at most MaxBlock frames when it is
  // longer (n = 0 still hands the processor the new values). With an audio
  // port unconnected (a host fault) the connected outputs get silence.
  // Allocates nothing, takes no lock, never throws.
  void Run(uint32_t n) noexcept;

  // The definition's state codec over this processor; ErrNoState without one.
  // A successful load makes the next run take the ports' values quietly: the
  // host sets them as part of the same restore.
  core::Error SaveState(state::Writer& w);
  core::Error LoadState(state::Reader& r);

  plugin::Processor& Processor() { return *processor_; }

 private:
  Instance(const Definition& def, std::unique_ptr<plugin::Processor> processor);
  bool connected() const;
  void silence(uint32_t n);

  const Definition& def_;
  std::unique_ptr<plugin::Processor> processor_;
  plugin::AutomationParameterProcessor* automation_ = nullptr;
  plugin::ProcessingStateProcessor* processing_ = nullptr;
  ControlPorts controls_;
  process::Context ctx_;
  // Port index -> buffer, for audio; the latency output's buffer.
  std::vector<uint32_t> inputPorts_, outputPorts_;
  std::vector<float*> audio_;
  float* latency_ = nullptr;
  bool connected_ = false;  // every audio port, as connected() finds after each Connect
  process::SubBlockScratch pieces_;
  std::atomic<bool> quiet_{true};
  bool active_ = false;
};

}  // namespace pelmor::lv2
