/*
 * Keeps events sorted by offset behind one shared mutex, which changes take exclusively and reads
 * share. Adding, assigning and clearing also store the filled flag before unlocking. That flag
 * lets the header's inline calls skip the lock on an empty queue.
 */
#include "midi/queue.h"

#include <mutex>

namespace pelmor::midi {

void EventQueue::Add(Event event) {
  std::unique_lock lock(mu_);
  // The search runs from the back, so events added in order cost one comparison. With offsets 0,
  // 5, 5, 9 an added 5 lands at position 3.
  size_t pos = events_.size();
  while (pos > 0 && event.Offset < events_[pos - 1].Offset) --pos;
  events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(event));
  filled_.store(true, std::memory_order_release);
}

void EventQueue::assign(std::span<const Event> events, int32_t shift) {
  std::unique_lock lock(mu_);
  events_.clear();
  for (const Event& e : events) {
    events_.push_back(e);
    events_.back().Offset -= shift;
  }
  filled_.store(!events_.empty(), std::memory_order_release);
}

std::vector<Event>& EventQueue::AppendAllEvents(std::vector<Event>& dst) const {
  std::shared_lock lock(mu_);
  dst.insert(dst.end(), events_.begin(), events_.end());
  return dst;
}

void EventQueue::clearFilled() {
  std::unique_lock lock(mu_);
  events_.clear();
  filled_.store(false, std::memory_order_release);
}

void EventQueue::Reserve(size_t count) {
  std::unique_lock lock(mu_);
  events_.reserve(count);
}

size_t EventQueue::Len() const {
  std::shared_lock lock(mu_);
  return events_.size();
}

size_t EventQueue::Capacity() const {
  std::shared_lock lock(mu_);
  return events_.capacity();
}

}  // namespace pelmor::midi
