/*
 * Converts normalized program-change values to program indices and sees that the chosen program is
 * applied by the thread that may do so. newFactoryPrograms checks the provider's list, registers a
 * choice parameter for it and binds the two together. A controller selection is applied at once,
 * or left in the atomic selection word while the audio thread owns it, to be taken out by
 * applySelection. That route and applyValue, for automation, both end in applyIndex.
 */
#include "runtime/programs.h"

#include <cmath>
#include <vector>

#include "core/format.h"
#include "framework/param/choice.h"
#include "framework/param/registry.h"
#include "framework/process/context.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {

factoryPrograms::factoryPrograms(plugin::FactoryProgramList list, param::Parameter& parameter,
                                 std::function<void(int32_t)> apply)
    : list_(std::move(list)), parameter_(parameter), apply_(std::move(apply)) {}

uint32_t factoryPrograms::parameterID() const { return parameter_.ID; }

std::pair<int32_t, bool> factoryPrograms::index(double normalized) const {
  if (!std::isfinite(normalized)) return {0, false};
  return {static_cast<int32_t>(std::trunc(parameter_.Denormalize(normalized))), true};
}

void factoryPrograms::applyIndex(int32_t i) {
  if (i < 0 || i >= count()) return;
  // Selecting the current program again changes nothing and leaves applied_ as it was, so it
  // causes no notice to the host.
  if (i == index(parameter_.GetNormalized()).first) return;
  // The processor reads the program being left from the parameter, so the
  // parameter moves only afterwards.
  apply_(i);
  parameter_.SetPlain(i);
  // Stored last with release order: a thread that gets true from takeApplied also sees the writes
  // made before it.
  applied_.store(true, std::memory_order_release);
}

core::Error factoryPrograms::selectFromController(double normalized) {
  const auto [i, ok] = index(normalized);
  if (!ok) return vst3::ErrInvalidArgument;
  // A failed exchange reloads w, so each round decides again who owns the selection. While
  // processing, selecting program 4 stores bit 31 plus 5; selecting 2 before the next block
  // replaces the 5 with 3, so the last selection wins.
  int32_t w = selection_.load(std::memory_order_acquire);
  for (;;) {
    if ((w & kAudioOwnsSelection) != 0) {
      if (selection_.compare_exchange_weak(w, kAudioOwnsSelection | (i + 1), std::memory_order_acq_rel)) return {};
    } else if (selection_.compare_exchange_weak(w, 0, std::memory_order_acq_rel)) {
      applyIndex(i);
      return {};
    }
  }
}

void factoryPrograms::markAudioOwned() { selection_.fetch_or(kAudioOwnsSelection, std::memory_order_acq_rel); }

void factoryPrograms::releaseAudioOwned() { selection_.fetch_and(kPendingMask, std::memory_order_acq_rel); }

void factoryPrograms::discardPending() { selection_.fetch_and(kAudioOwnsSelection, std::memory_order_acq_rel); }

void factoryPrograms::applySelection(process::Context& ctx) {
  int32_t w = selection_.load(std::memory_order_acquire);
  const int32_t pending = w & kPendingMask;
  if (pending == 0) return;
  const uint32_t id = parameterID();
  bool hostSelected = false;
  for (const process::ParameterChange& c : ctx.ParameterChanges()) {
    if (c.ParamID != id) continue;
    const auto [i, ok] = index(c.Value);
    if (!ok || i < 0 || i >= count()) continue;
    if (i + 1 == pending) {
      // The host's own change selects the same program within the block.
      selection_.compare_exchange_strong(w, w & kAudioOwnsSelection, std::memory_order_acq_rel);
      return;
    }
    // No early return here, because a later change in the block may still match the pending
    // program and clear it.
    hostSelected = true;
  }
  if (hostSelected) return;  // tried again at the next block
  // Fails if the word has changed since it was loaded, for example through a newer selection.
  // Nothing is applied then, and the word is looked at again in the next block.
  if (selection_.compare_exchange_strong(w, w & kAudioOwnsSelection, std::memory_order_acq_rel)) {
    applyIndex(pending - 1);
  }
}

bool factoryPrograms::applyValue(double normalized) {
  const auto [i, ok] = index(normalized);
  if (!ok || i < 0 || i >= count()) return false;
  applyIndex(i);
  return true;
}

core::Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(plugin::FactoryProgramProvider& provider,
                                                                  param::Registry* params) {
  plugin::FactoryProgramList list = provider.FactoryPrograms();
  const size_t n = list.Names.size();
  // The default index test also refuses an empty list, since 0 >= 0. The upper limit on n keeps
  // count() exact and lets the largest index + 1 fit the 31 pending bits.
  if (params == nullptr || list.ID < 0 || list.Name.empty() || n > size_t{INT32_MAX} || list.DefaultIndex < 0 ||
      static_cast<size_t>(list.DefaultIndex) >= n) {
    return core::Errorf("invalid factory program list: %w", vst3::ErrInvalidArgument);
  }
  std::vector<param::ChoiceOption> options;
  options.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (list.Names[i].empty()) {
      return core::Errorf("empty name for factory program %d: %w", static_cast<int64_t>(i), vst3::ErrInvalidArgument);
    }
    options.push_back({static_cast<double>(i), list.Names[i], {}});
  }
  // The options are consecutive from 0, so the only complaint the builder can
  // have is the empty range of a single program; that parameter still works
  // (every value is program 0).
  std::vector<std::unique_ptr<param::Parameter>> built;
  built.push_back(param::Choice(list.ParameterID, "Program", std::move(options))
                      .Default(list.DefaultIndex)
                      .AddFlags(param::kIsProgramChange)
                      .TryBuild()
                      .first);
  param::Parameter& parameter = *built.front();
  if (core::Error added = params->Add(std::move(built))) {
    return core::Errorf("register factory program parameter: %w", added);
  }
  // The callback refers to the provider without owning it, so the provider must outlive the
  // returned object.
  return std::make_unique<factoryPrograms>(std::move(list), parameter,
                                           [&provider](int32_t i) { provider.ApplyFactoryProgram(i); });
}

}  // namespace pelmor::runtime
