/*
 * Keeps the parameters in a vector that owns them in order, with a map of raw pointers for lookup
 * by ID. Add fills both under the exclusive lock, while lookups share it. The pointers handed out
 * outlive the lock because growing the vector moves only the owners, not the parameters.
 */
#include "framework/param/registry.h"

#include <mutex>

#include "core/fatal.h"
#include "core/format.h"
#include "framework/param/errors.h"

namespace pelmor::param {

core::Error Registry::Add(std::vector<std::unique_ptr<Parameter>> parameters) {
  std::unique_lock lock(mu_);
  for (std::unique_ptr<Parameter>& p : parameters) {
    if (!p) core::Fatal("param: registry given a null parameter");
    // Also catches a repeat within the list itself: IDs 1, 2, 1 register 1 and 2, then fail.
    if (params_.contains(p->ID)) return core::Errorf("%w: %d", core::Error(ErrDuplicateID), p->ID);
    params_.emplace(p->ID, p.get());
    p->changes_ = &changes_;
    // Moved last, as p is null afterwards.
    order_.push_back(std::move(p));
  }
  return {};
}

Parameter* Registry::Get(uint32_t id) const {
  std::shared_lock lock(mu_);
  auto it = params_.find(id);
  return it == params_.end() ? nullptr : it->second;
}

std::pair<Parameter*, bool> Registry::GetOK(uint32_t id) const {
  Parameter* p = Get(id);
  return {p, p != nullptr};
}

std::pair<double, bool> Registry::GetNormalized(uint32_t id) const {
  // Get takes the lock, so holding mu_ here would lock it twice on one thread.
  Parameter* p = Get(id);
  if (!p) return {0, false};
  return {p->GetNormalized(), true};
}

Parameter* Registry::GetByIndex(int32_t index) const {
  std::shared_lock lock(mu_);
  if (index < 0 || static_cast<size_t>(index) >= order_.size()) return nullptr;
  return order_[static_cast<size_t>(index)].get();
}

int32_t Registry::Count() const {
  std::shared_lock lock(mu_);
  return static_cast<int32_t>(order_.size());
}

std::vector<Parameter*> Registry::All() const {
  std::shared_lock lock(mu_);
  std::vector<Parameter*> all;
  all.reserve(order_.size());
  for (const std::unique_ptr<Parameter>& p : order_) all.push_back(p.get());
  return all;
}

}  // namespace pelmor::param
