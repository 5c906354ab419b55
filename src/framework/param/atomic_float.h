// A 64-bit float in one lock-free atomic cell, stored as its IEEE-754 bits.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

namespace pelmor::param {

class AtomicFloat64 {
 public:
  AtomicFloat64() = default;
  explicit AtomicFloat64(double v) : bits_(std::bit_cast<uint64_t>(v)) {}
  AtomicFloat64(const AtomicFloat64&) = delete;
  AtomicFloat64& operator=(const AtomicFloat64&) = delete;

  double Load() const { return std::bit_cast<double>(bits_.load()); }
  uint64_t LoadBits() const { return bits_.load(); }
  void Store(double v) { bits_.store(std::bit_cast<uint64_t>(v)); }
  // Stores `v` and returns the previous value.
  double Exchange(double v) { return std::bit_cast<double>(bits_.exchange(std::bit_cast<uint64_t>(v))); }

 private:
  static_assert(std::atomic<uint64_t>::is_always_lock_free);
  std::atomic<uint64_t> bits_{0};
};

}  // namespace pelmor::param
