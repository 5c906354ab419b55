/*
 * Holds the effect's controls and carries their values into the network that filters the audio.
 * ControllerParameterChanged only stores a value; applyControls, run by the constructor, by
 * automation and before a stereo block is processed, finds what changed and updates those parts of
 * the network. Three layers of memory make this work: seen_ has the normalised values last looked
 * at, applied_ the plain values last handed over, and network_ the settings in force, which for
 * the two distances can differ from applied_.
 */
#include "auralind/processor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "auralind/controls/conversions.h"
#include "core/fatal.h"
#include "core/format.h"
#include "framework/bus/configuration.h"
#include "framework/param/registry.h"
#include "framework/process/context.h"

namespace auralind {

namespace core = pelmor::core;
namespace param = pelmor::param;
namespace plugin = pelmor::plugin;
namespace process = pelmor::process;

// The cascade has room for every stage count the control can ask for.
static_assert(rowOf(kRecursionSteps).max <= kMaxSteps);

processor::processor(editorFactory editor) : BaseProcessor(pelmor::bus::NewEffectStereo()), editor_(editor) {
  std::vector<std::unique_ptr<param::Parameter>> built = buildControls();
  // The raw pointers are taken before the vector is moved into the registry, which owns the
  // parameters from then on.
  for (int c = 0; c < kControlCount; ++c) controls_[c] = built[c].get();
  if (core::Error err = Parameters().Add(std::move(built))) {
    core::Fatal("auralind: register parameters: " + err.String());
  }
  for (int p = 0; p < kProgramCount; ++p) {
    // plain() later looks for exactly these numbers, so they must come from the same Normalize the
    // controls use.
    for (int c = 0; c < kControlCount; ++c) factoryNormalized_[p][c] = controls_[c]->Normalize(factoryValues[p][c]);
  }
  bank_ = pelmor::programbank::New({controls_.begin(), controls_.end()}, kProgramCount,
                                   [this](int32_t program, int32_t control) { return factoryNormalized_[program][control]; });
  // NaN equals no value, so the first full pass of applyControls treats every acting control as
  // new.
  applied_.fill(std::numeric_limits<float>::quiet_NaN());
  seen_.fill(std::numeric_limits<double>::quiet_NaN());
  // The cascade's own start, brought to the controls' defaults.
  network_.init();
  applyControls();
}

core::Error processor::Initialize(double sampleRate, int32_t maxBlockSize) {
  // Written as negated comparisons so that NaN is refused as well. The cast comes first because
  // the network takes a float: a rate of 1e-50 would reach it as 0.
  if (!(static_cast<float>(sampleRate) > 0) || !(sampleRate <= kMaxSampleRate)) {
    return core::Error::WithText(core::Format("unsupported Crosstalk Cancellation sample rate %g", sampleRate), {},
                                 &ErrUnsupportedSampleRate);
  }
  bindSelector();
  network_.setRate(static_cast<float>(sampleRate));
  return BaseProcessor::Initialize(sampleRate, maxBlockSize);
}

void processor::ControllerParameterChanged(uint32_t id, double normalized) {
  if (id >= kControlCount || !std::isfinite(normalized)) return;
  // The filter type is pinned to 0, whatever value is sent.
  controls_[id]->SetNormalized(id == kFilterType ? 0.0 : normalized);
  // Records only which distance came last; the network follows at the next applyControls.
  if (id == kLoudspeakerDistance || id == kListenerDistance) lastDistance_.exchange(id);
}

void processor::AutomationParameterChanged(uint32_t id, double normalized) {
  ControllerParameterChanged(id, normalized);
  applyControls();
}

void processor::ApplyFactoryProgram(int32_t index) {
  bank_->Select(index);
  // After a program the listener distance counts as the last one changed, so the outcome does not
  // depend on what was touched before.
  lastDistance_.exchange(kListenerDistance);
}

plugin::FactoryProgramList processor::FactoryPrograms() {
  return {0, "Crosstalk Cancellation", kProgramChangeID, {programNames.begin(), programNames.end()}, 0};
}

std::unique_ptr<plugin::EditorView> processor::CreateEditor(const plugin::EditorContext& ctx) {
  return editor_ != nullptr ? editor_(ctx, controls_) : nullptr;
}

core::Error processor::SaveCustomState(pelmor::state::Writer& w) { return bank_->Save(w); }

core::Error processor::LoadCustomState(pelmor::state::Reader& r) {
  bindSelector();
  return bank_->Load(r);
}

// Called from both Initialize and LoadCustomState, so the bank can be bound whichever comes first.
// Without a registered selector it does nothing.
void processor::bindSelector() {
  const std::pair<param::Parameter*, bool> found = Parameters().GetOK(kProgramChangeID);
  if (found.second) bank_->BindSelector(found.first);
}

float processor::plain(uint32_t id) const {
  const double n = controls_[id]->GetNormalized();
  for (int program = 0; program < kProgramCount; ++program) {
    // An exact match returns the table's own plain value, so a factory setting is not shifted by
    // rounding on the way to normalised and back.
    if (n == factoryNormalized_[program][id]) return static_cast<float>(factoryValues[program][id]);
  }
  return plainAt(static_cast<controlID>(id), n);
}

// Keeps the listener distance at no less than half the speaker distance by moving the other one
// when needed. The moved distance stays where it was pushed: if a listener value of 40 pulled the
// speaker from 100 to 80, raising the listener to 60 leaves the speaker at 80, because its control
// still equals applied_ and is skipped.
void processor::applyDistance(uint32_t id) {
  const float v = plain(id);
  if (v == applied_[id]) return;
  applied_[id] = v;
  if (id == kLoudspeakerDistance) {
    if (v == network_.speaker) return;
    network_.speaker = v;
    network_.listener = std::max(network_.listener, v * 0.5f);
  } else {
    if (v == network_.listener) return;
    network_.listener = v;
    network_.speaker = std::min(network_.speaker, v + v);
  }
  network_.updateGeometry();
}

void processor::applyControls() {
  static constexpr uint32_t kActing[] = {kLoudspeakerDistance, kListenerDistance, kRecursionSteps, kAttenuation,
                                         kFilterFrequency,     kFilterGain,       kOutputGain};
  // Most calls find no value given since the last: one load says so.
  const uint64_t changes = Parameters().Changes();
  if (changes == seenChanges_) return;
  // Stored before the values are read, so a value given meanwhile moves the count on and the next
  // call looks again.
  seenChanges_ = changes;
  // Values given may still be the same: one pass over the bits, no branches.
  uint64_t changed = 0;
#pragma GCC unroll 7
  for (uint32_t id : kActing) {
    // XOR leaves a bit set wherever the two patterns differ, so the sum stays 0 only if all seven
    // values are identical.
    changed |= std::bit_cast<uint64_t>(controls_[id]->GetNormalized()) ^ std::bit_cast<uint64_t>(seen_[id]);
  }
  // A change of a control outside kActing, such as bypass, ends here; ProcessAudio reads bypass by
  // itself.
  if (changed == 0) return;
  for (uint32_t id : kActing) seen_[id] = controls_[id]->GetNormalized();

  // The distance changed last goes last: in a conflict it wins.
  const uint32_t last = lastDistance_.load();
  // With the speaker at 100 and the listener at 40, both new, a listener changed last ends at 80
  // and 40, a speaker changed last at 100 and 50.
  applyDistance(last == kLoudspeakerDistance ? kListenerDistance : kLoudspeakerDistance);
  applyDistance(last);

  const float steps = plainAt(kRecursionSteps, controls_[kRecursionSteps]->GetNormalized());
  if (steps != applied_[kRecursionSteps]) {
    applied_[kRecursionSteps] = steps;
    const int k = stageCount(steps);
    // Different control values can give the same stage count; the cascade is then left alone.
    if (k != network_.count) network_.setStages(k);
  }

  const float a = plain(kAttenuation), o = plain(kOutputGain);
  if (a != applied_[kAttenuation]) {
    network_.attenuation = gainFactor(a);
    applied_[kAttenuation] = a;
  }
  if (o != applied_[kOutputGain]) {
    network_.output = gainFactor(o);
    applied_[kOutputGain] = o;
  }

  const float f = plain(kFilterFrequency), g = plain(kFilterGain);
  // The shelf is set from frequency and gain together, so a change of either one sets it again
  // with both.
  if (f != applied_[kFilterFrequency] || g != applied_[kFilterGain]) {
    network_.setShelf(f, g);
    applied_[kFilterFrequency] = f;
    applied_[kFilterGain] = g;
  }
}

void processor::ProcessAudio(process::Context& ctx) {
  if (ctx.Input.size() != 2 || ctx.Output.size() != 2) {
    // Anything but two channels in and two out is answered with silence.
    for (process::Channel& out : ctx.Output) std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  // Runs before the bypass test, so the network already has the current settings when bypass ends.
  applyControls();

  const process::Channel inL = ctx.Input[0], inR = ctx.Input[1];
  const process::Channel outL = ctx.Output[0], outR = ctx.Output[1];
  // Never past the end of a channel, whatever length the block claims.
  // (By value: std::min's references would keep the lengths on the stack.)
  const auto shorter = [](size_t a, size_t b) { return b < a ? b : a; };
  // A negative sample count becomes 0, and the shortest of the four channels sets the limit.
  const size_t n = shorter(shorter(static_cast<size_t>(std::max(ctx.NumSamples(), 0)), inL.size()),
                           shorter(shorter(inR.size(), outL.size()), outR.size()));

  if (switchedOn(controls_[kBypass]->GetNormalized())) {
    if (n == 0) return;
    const auto copy = [n](process::Channel from, process::Channel to) {
      // memmove, because the two buffers may overlap in part.
      if (from.data() != to.data()) std::memmove(to.data(), from.data(), n * sizeof(float));
    };
    // The host may hand its input buffers back as outputs in any pairing: a
    // channel's copy must not overwrite the other channel's input first.
    const bool leftOverwritesRight = outL.data() == inR.data() && inL.data() != outL.data();
    const bool rightOverwritesLeft = outR.data() == inL.data() && inR.data() != outR.data();
    if (leftOverwritesRight && rightOverwritesLeft) {
      // Each output holds the other side's input here, so exchanging them in place needs no spare
      // buffer.
      std::swap_ranges(outL.data(), outL.data() + n, outR.data());  // crossed
    } else if (leftOverwritesRight) {
      // The left output is the right input's buffer, so the right channel must be copied out
      // first.
      copy(inR, outR);
      copy(inL, outL);
    } else {
      // Left first also covers the case where the right output is the left input's buffer.
      copy(inL, outL);
      copy(inR, outR);
    }
    return;
  }
  // Equal, sample for sample, to running network_.process over the block;
  // outputs may be the input buffers.
  network_.processBlock(inL.data(), inR.data(), outL.data(), outR.data(), static_cast<int>(n));
}

}  // namespace auralind
