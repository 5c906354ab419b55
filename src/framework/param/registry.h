// The parameters of one processor, by ID and in registration order (the
// order the host enumerates them and the state writes them).
#pragma once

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

  // Registers in list order; stops at the first ID already present
  // ("parameter ID already registered: <id>"), keeping the ones before it.
  core::Error Add(const std::vector<std::shared_ptr<Parameter>>& parameters);

  // Lookups take the read lock for the lookup only. Returned pointers stay
  // valid as long as the registry: parameters are never removed.
  Parameter* Get(uint32_t id) const;
  std::pair<Parameter*, bool> GetOK(uint32_t id) const;
  // (current normalised value, found); (0, false) for an unknown ID.
  std::pair<double, bool> GetNormalized(uint32_t id) const;
  // Null when index < 0 or index >= Count().
  Parameter* GetByIndex(int32_t index) const;
  int32_t Count() const;
  // A copy of all parameters in registration order.
  std::vector<std::shared_ptr<Parameter>> All() const;

 private:
  mutable std::shared_mutex mu_;
  std::unordered_map<uint32_t, std::shared_ptr<Parameter>> params_;
  std::vector<std::shared_ptr<Parameter>> order_;
};

}  // namespace pelmor::param
