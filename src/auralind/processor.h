// The crosstalk-cancellation processor: ten parameters, two factory programs
// kept in a program bank, and the cancellation cascade that the parameters
// drive. The cascade and the `applied` cache belong to the audio thread; the
// controller thread writes only parameter values and `lastDistance`.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "auralind/cascade/cascade.h"
#include "auralind/controls/controls.h"
#include "core/error.h"
#include "framework/param/parameter.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/editor.h"
#include "framework/plugin/contract.h"
#include "framework/state/stream.h"
#include "programbank/bank.h"

namespace auralind {

inline constexpr double kMaxSampleRate = 768000;
inline constexpr pelmor::core::ErrorKind ErrUnsupportedSampleRate{"unsupported Crosstalk Cancellation sample rate"};

// Builds an editor over the ten parameters (by ID); the editor needs no
// processor, only its parameters. Linked in by the formats that show one.
using editorFactory = std::unique_ptr<pelmor::plugin::EditorView> (*)(
    const pelmor::plugin::EditorContext& ctx, const std::array<pelmor::param::Parameter*, kControlCount>& controls);

class processor final : public pelmor::plugin::BaseProcessor,
                        public pelmor::plugin::FactoryProgramProvider,
                        public pelmor::plugin::AutomationParameterProcessor,
                        public pelmor::plugin::ControllerParameterProcessor,
                        public pelmor::plugin::StatefulProcessor,
                        public pelmor::plugin::EditorProvider {
 public:
  // Without a factory the processor has no editor (and needs no X server or
  // fonts to link).
  explicit processor(editorFactory editor = nullptr);
  processor(const processor&) = delete;
  processor& operator=(const processor&) = delete;

  // Accepts rates in (0, 768000] ("unsupported Crosstalk Cancellation sample
  // rate %g" otherwise, changing nothing); binds the bank to the
  // program-change parameter when the registry has one; runs the cascade at
  // the rate.
  pelmor::core::Error Initialize(double sampleRate, int32_t maxBlockSize) override;
  // Two inputs and two outputs, or silence on every output.
  void ProcessAudio(pelmor::process::Context& ctx) override;

  // Stores the value (Filter Type always goes back to 0) and notes which
  // distance changed last; the cascade follows at the next applyControls.
  // Unknown ids and non-finite values are ignored.
  void ControllerParameterChanged(uint32_t id, double normalized) override;
  // ControllerParameterChanged, then applyControls (audio thread).
  void AutomationParameterChanged(uint32_t id, double normalized) override;

  // Keeps the edits of the program left and loads the chosen one.
  void ApplyFactoryProgram(int32_t index) override;
  pelmor::plugin::FactoryProgramList FactoryPrograms() override;

  // The program bank's block ("PB01" and 2 x 10 values) in the custom state;
  // a bank load error is returned unchanged. Loading also binds the bank to
  // the program-change parameter, which a host may restore before it sets up
  // processing.
  pelmor::core::Error SaveCustomState(pelmor::state::Writer& w) override;
  pelmor::core::Error LoadCustomState(pelmor::state::Reader& r) override;

  // The factory's editor over the ten parameters; none without a factory.
  std::unique_ptr<pelmor::plugin::EditorView> CreateEditor(const pelmor::plugin::EditorContext& ctx) override;

  // The parameter with this id (below kControlCount).
  pelmor::param::Parameter& control(uint32_t id) const { return *controls_[id]; }
  pelmor::programbank::Bank& bank() const { return *bank_; }
  // The cascade as the audio thread last set it up.
  const cascade& network() const { return network_; }
  // The distance (0 or 1) that the user changed last.
  uint32_t lastDistance() const { return lastDistance_.load(); }

  // The plain value of a control as it reaches the cascade: a factory value
  // exactly when the normalised value is that value's normalised form.
  float plain(uint32_t id) const;
  // Brings the cascade up to the current parameter values; settings whose
  // plain value did not change are left alone.
  void applyControls();

 private:
  void applyDistance(uint32_t id);
  // Binds the bank to the registry's program-change parameter.
  void bindSelector();

  // The ten registered parameters (the registry owns them), in ID order.
  std::array<pelmor::param::Parameter*, kControlCount> controls_{};
  std::unique_ptr<pelmor::programbank::Bank> bank_;
  editorFactory editor_;
  std::atomic<uint32_t> lastDistance_{kListenerDistance};
  cascade network_;
  std::array<float, kControlCount> applied_{};
  // The normalised values applyControls last acted on (NaN before the
  // first call): unchanged, there is nothing to bring up to date.
  std::array<double, kControlCount> seen_;
  // The registry's Changes when applyControls last looked (none before the
  // first call).
  uint64_t seenChanges_ = ~uint64_t{0};
  // Normalised forms of factoryValues, per program and control.
  std::array<controlValues, kProgramCount> factoryNormalized_{};
};

}  // namespace auralind
