// Factory-program support of one component: the program-change parameter,
// the program list the IUnitInfo face serves, and the hand-over of selections
// made on the controller thread to the audio thread.
//
// Selection word: bit 31 is set while the component is processing (the audio
// thread owns selections then); bits 0-30 hold 0 (nothing pending) or the
// pending program index + 1. Every update is a compare-and-swap or an atomic
// bit operation, so the audio thread never waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "core/error.h"
#include "core/result.h"
#include "framework/plugin/contract.h"

namespace pelmor::param {
class Parameter;
class Registry;
}  // namespace pelmor::param
namespace pelmor::process {
class Context;
}

namespace pelmor::runtime {

inline constexpr int32_t kAudioOwnsSelection = INT32_MIN;  // bit 31
inline constexpr int32_t kPendingMask = INT32_MAX;         // bits 0-30

class factoryPrograms {
 public:
  // `parameter` is the program-change parameter, registered in the
  // processor's registry.
  factoryPrograms(plugin::FactoryProgramList list, param::Parameter& parameter, std::function<void(int32_t)> apply);
  factoryPrograms(const factoryPrograms&) = delete;
  factoryPrograms& operator=(const factoryPrograms&) = delete;

  const plugin::FactoryProgramList& list() const { return list_; }
  int32_t count() const { return static_cast<int32_t>(list_.Names.size()); }
  // The id of the program-change parameter.
  uint32_t parameterID() const;
  param::Parameter& parameter() const { return parameter_; }

  // (program index, ok): the whole part of the program parameter's plain
  // value for `normalized`; not ok for a non-finite value.
  std::pair<int32_t, bool> index(double normalized) const;
  // Applies program i unless it is the current one: the processor's program
  // first, then the program parameter; then notes that the host has to be
  // told (takeApplied).
  void applyIndex(int32_t i);
  // True once for every run of applied programs: the parameters already hold
  // the program's values, and the host has not been told yet. Any thread.
  bool takeApplied() { return applied_.exchange(false, std::memory_order_acq_rel); }

  // A selection from the controller (host or editor): applied at once, or
  // left for the audio thread while processing. A non-finite value is
  // "invalid argument".
  core::Error selectFromController(double normalized);

  // setProcessing(true): set before the processing flag.
  void markAudioOwned();
  // setProcessing(false): cleared after the processing flag; a pending
  // selection stays pending.
  void releaseAudioOwned();
  // After a successful component state load: a pending selection is dropped.
  void discardPending();
  // Audio thread, once per block after the changes are collected and before
  // they are sorted: a pending selection takes effect before any audio unless
  // the block's own changes select a program.
  void applyPending(process::Context& ctx) {
    if ((selection_.load(std::memory_order_acquire) & kPendingMask) != 0) applySelection(ctx);
  }
  // A program-change value from the block's automation, applied at its
  // offset; false when it maps to no program.
  bool applyValue(double normalized);

  // The selection word as it is now.
  int32_t selection() const { return selection_.load(std::memory_order_acquire); }

 private:
  void applySelection(process::Context& ctx);

  plugin::FactoryProgramList list_;
  param::Parameter& parameter_;
  std::function<void(int32_t)> apply_;
  std::atomic<int32_t> selection_{0};
  std::atomic<bool> applied_{false};
};

// Program support for a processor that provides factory programs: the
// program-change parameter is added to `params`. Errors: "invalid factory
// program list: %w", "empty name for factory program %d: %w" (both wrapping
// "invalid argument") and "register factory program parameter: %w".
core::Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(plugin::FactoryProgramProvider& provider,
                                                                  param::Registry* params);

}  // namespace pelmor::runtime
