#include "runtime/component_registry.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace pelmor::runtime {
namespace {

// A slot array. A writer that needs more slots publishes a copy twice as
// large; arrays are never freed, because a reader may still be indexing an
// older one. Since each array doubles, all of them together take at most
// twice the memory of the newest.
struct table {
  explicit table(size_t n) : length(n), slots(new std::atomic<componentWrapper*>[n]) {
    for (size_t i = 0; i < n; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
  }
  size_t length;
  std::unique_ptr<std::atomic<componentWrapper*>[]> slots;
};

std::mutex componentsMu;
std::atomic<table*> componentTable{nullptr};
std::vector<std::unique_ptr<table>> tables;  // guarded by componentsMu
ComponentID nextID = 1;                      // guarded by componentsMu

// With componentsMu held.
void storeComponent(ComponentID id, componentWrapper* wrapper) {
  table* current = componentTable.load(std::memory_order_relaxed);
  if (current == nullptr || id >= current->length) {
    size_t n = current ? current->length : 16;
    while (n <= id) n *= 2;
    auto grown = std::make_unique<table>(n);
    if (current != nullptr) {
      for (size_t i = 0; i < current->length; ++i) {
        grown->slots[i].store(current->slots[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
      }
    }
    current = grown.get();
    tables.push_back(std::move(grown));
    componentTable.store(current, std::memory_order_release);
  }
  current->slots[id].store(wrapper, std::memory_order_release);
}

}  // namespace

ComponentID registerComponent(std::unique_ptr<componentWrapper> wrapper) {
  std::lock_guard lock(componentsMu);
  const ComponentID id = nextID++;
  wrapper->id = id;
  storeComponent(id, wrapper.release());
  return id;
}

std::unique_ptr<componentWrapper> unregisterComponent(ComponentID id) {
  std::lock_guard lock(componentsMu);
  table* t = componentTable.load(std::memory_order_relaxed);
  if (t == nullptr || id == 0 || id >= t->length) return nullptr;
  componentWrapper* w = t->slots[id].exchange(nullptr, std::memory_order_acq_rel);
  return std::unique_ptr<componentWrapper>(w);
}

componentWrapper* lookupComponent(ComponentID id) {
  if (id == 0) return nullptr;
  table* t = componentTable.load(std::memory_order_acquire);
  if (t == nullptr || id >= t->length) return nullptr;
  return t->slots[id].load(std::memory_order_acquire);
}

}  // namespace pelmor::runtime
