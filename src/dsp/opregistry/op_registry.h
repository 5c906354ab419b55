// A registry of kernel implementations (one entry per instruction-set
// variant), filled once at load and read when a caller picks an entry.
// Entry is a kernel entry (core/cpu/kernel.h: Name, SIMDLevel) with a Priority.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "core/cpu/features.h"
#include "core/cpu/kernel.h"

namespace pelmor::dsp::opregistry {

template <class Entry>
class OpRegistry {
 public:
  // Appends an entry; the next lookup re-sorts by priority.
  void Register(const Entry& entry) {
    std::unique_lock lock(mu_);
    entries_.push_back(entry);
    sorted_ = false;
  }

  // Every entry, in registration order.
  std::vector<Entry> Entries() const {
    std::shared_lock lock(mu_);
    return entries_;
  }

  // Every entry whose instruction set this machine runs, in registration order.
  std::vector<Entry> Supported() const {
    std::shared_lock lock(mu_);
    return cpu::Runnable<Entry>(entries_);
  }

  std::optional<Entry> Find(std::string_view name) const {
    std::shared_lock lock(mu_);
    for (const Entry& e : entries_) {
      if (e.Name == name) return e;
    }
    return std::nullopt;
  }

  // The entry of highest priority that `supports` accepts (by SIMD level);
  // among equal priorities the one registered first.
  template <class Pred>
  std::optional<Entry> Best(Pred supports) {
    {
      std::shared_lock lock(mu_);
      if (sorted_) return pick(supports);
    }
    std::unique_lock lock(mu_);
    if (!sorted_) {
      byPriority_.clear();
      for (size_t i = 0; i < entries_.size(); ++i) byPriority_.push_back(i);
      std::stable_sort(byPriority_.begin(), byPriority_.end(),
                       [this](size_t a, size_t b) { return entries_[a].Priority > entries_[b].Priority; });
      sorted_ = true;
    }
    return pick(supports);
  }

  // The best entry this machine runs.
  std::optional<Entry> Best() {
    return Best([](int level) { return cpu::Supports(level); });
  }

  bool Sorted() const {
    std::shared_lock lock(mu_);
    return sorted_;
  }

 private:
  template <class Pred>
  std::optional<Entry> pick(Pred& supports) const {
    for (size_t i : byPriority_) {
      if (supports(entries_[i].SIMDLevel)) return entries_[i];
    }
    return std::nullopt;
  }

  mutable std::shared_mutex mu_;
  std::vector<Entry> entries_;
  bool sorted_ = false;
  std::vector<size_t> byPriority_;
};

// The process-wide registry of one kernel family (one per Entry type),
// holding `builtins` from the first call on. A family's accessor passes the
// same list every time and is also called from a namespace-scope initialiser,
// so the built-ins are registered at load.
template <class Entry>
OpRegistry<Entry>& BuiltinRegistry(std::initializer_list<Entry> builtins) {
  static OpRegistry<Entry> registry;
  static std::once_flag once;
  std::call_once(once, [&] {
    for (const Entry& e : builtins) registry.Register(e);
  });
  return registry;
}

}  // namespace pelmor::dsp::opregistry
