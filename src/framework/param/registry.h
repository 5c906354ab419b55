// The parameters of one processor, by ID and in registration order (the
// order the host enumerates them and the state writes them).
//
// Ownership: the registry owns every parameter registered in it, and
// parameters are never removed, so a registered parameter lives exactly as
// long as its registry, that is as long as the processor that owns the
// registry. Everyone else (the controller, the process call, the state, the
// factory programs, the program bank, the processor's own control list, an
// editor) holds a plain reference or pointer to it, valid for the
// processor's lifetime. A parameter that is never registered (an editor's
// mirror, say) belongs to whoever built it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/error.h"
#include "framework/param/parameter.h"

namespace pelmor::param {

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Takes the parameters and registers them in list order; stops at the
  // first ID already present ("parameter ID already registered: <id>"),
  // keeping the ones before it. The parameters not registered are destroyed.
  core::Error Add(std::vector<std::unique_ptr<Parameter>> parameters);

  // Lookups take the read lock for the lookup only. Returned pointers stay
  // valid as long as the registry.
  Parameter* Get(uint32_t id) const;
  std::pair<Parameter*, bool> GetOK(uint32_t id) const;
  // (current normalised value, found); (0, false) for an unknown ID.
  std::pair<double, bool> GetNormalized(uint32_t id) const;
  // Null when index < 0 or index >= Count().
  Parameter* GetByIndex(int32_t index) const;
  int32_t Count() const;
  // All parameters in registration order (a copy of the list; the
  // parameters stay the registry's).
  std::vector<Parameter*> All() const;

  // How many values the registered parameters have been given: unchanged,
  // no value changed since it was read. A value's store comes before its
  // count, so that a reader that sees the count sees the value. Lock-free.
  uint64_t Changes() const { return changes_.load(std::memory_order_acquire); }

 private:
  std::atomic<uint64_t> changes_{0};
  mutable std::shared_mutex mu_;
  std::unordered_map<uint32_t, Parameter*> params_;
  std::vector<std::unique_ptr<Parameter>> order_;
};

}  // namespace pelmor::param
