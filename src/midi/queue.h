// Event queues kept in ascending offset order, and the input/output pair of
// a process context. Storage is kept across blocks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <span>
#include <vector>

#include "midi/event.h"

namespace pelmor::midi {

inline constexpr size_t kDefaultQueueCapacity = 128;

class EventQueue {
 public:
  EventQueue() { events_.reserve(kDefaultQueueCapacity); }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Inserts after every queued event with the same or a smaller offset, so
  // equal offsets keep insertion order. Grows only when the capacity is used up.
  void Add(Event event);
  // Replaces the queued events by `events`, already in offset order, with
  // `shift` taken off each offset: one lock, no search, and none at all when
  // both are empty. Grows only when the capacity is used up (or to copy a
  // SysEx payload).
  void AssignSorted(std::span<const Event> events, int32_t shift) {
    if (!events.empty() || filled_.load(std::memory_order_acquire)) assign(events, shift);
  }
  // Appends all queued events, in order, to `dst` and returns it.
  std::vector<Event>& AppendAllEvents(std::vector<Event>& dst) const;
  // Drops all events and keeps the storage. A queue that nothing was added
  // to since it was last cleared is left alone without taking the lock.
  void Clear() {
    // Seen unset, the queue was empty when the last Clear ended, or an Add is
    // under way that this Clear comes before.
    if (filled_.load(std::memory_order_acquire)) clearFilled();
  }
  // Raises the capacity to at least `count`, keeping queued events.
  void Reserve(size_t count);

  size_t Len() const;
  size_t Capacity() const;

 private:
  void assign(std::span<const Event> events, int32_t shift);
  void clearFilled();

  mutable std::shared_mutex mu_;
  std::vector<Event> events_;
  std::atomic<bool> filled_{false};  // whether events may be queued; changed under mu_
};

class EventBuffer {
 public:
  EventQueue& Input() { return input_; }    // events for the processor
  EventQueue& Output() { return output_; }  // events from the processor
  const EventQueue& Input() const { return input_; }
  const EventQueue& Output() const { return output_; }

  void ClearAll() {
    input_.Clear();
    output_.Clear();
  }
  // Pre-sizes the output queue (at set-up, off the audio thread).
  void ReserveOutputEvents(size_t count) { output_.Reserve(count); }

 private:
  EventQueue input_;
  EventQueue output_;
};

}  // namespace pelmor::midi
