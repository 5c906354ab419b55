/*
 * Checks that an event queue stays sorted by offset, can be refilled from a sorted list, and keeps
 * its storage when cleared. Events go in through Add or AssignSorted and are read back by copying
 * them out, so the tests compare contents and order without touching the queue's internals.
 * Several tests mix clears, empty assignments and adds, because an event added after a clear must
 * survive until the next one. The last test does this from three threads at once.
 */
#include "midi/queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace pelmor::midi {
namespace {

// The tag travels in Data1 and tells apart events that share an offset.
Event At(int32_t offset, uint8_t tag) {
  Event e;
  e.Type = EventType::NoteOn;
  e.Offset = offset;
  e.Data1 = tag;
  return e;
}

std::vector<std::pair<int32_t, uint8_t>> Order(const EventQueue& q) {
  std::vector<Event> all;
  q.AppendAllEvents(all);
  std::vector<std::pair<int32_t, uint8_t>> out;
  for (const Event& e : all) out.emplace_back(e.Offset, e.Data1);
  return out;
}

TEST(EventQueue, KeepsOffsetsAscendingAndEqualOffsetsInInsertionOrder) {
  EventQueue q;
  for (auto [offset, tag] : std::vector<std::pair<int32_t, uint8_t>>{{5, 1}, {2, 2}, {5, 3}, {0, 4}, {-3, 5}, {2, 6}}) {
    q.Add(At(offset, tag));
  }
  using V = std::vector<std::pair<int32_t, uint8_t>>;
  // Offset 5 came in with tag 1 before 3, and offset 2 with tag 2 before 6; both pairs keep that
  // order.
  EXPECT_EQ(Order(q), (V{{-3, 5}, {0, 4}, {2, 2}, {2, 6}, {5, 1}, {5, 3}}));

  // 99 is larger than any queued offset yet must stay first: appending does not merge into the
  // destination.
  std::vector<Event> dst = {At(99, 0)};
  q.AppendAllEvents(dst);
  EXPECT_EQ(dst.size(), 7u) << "appends after what the destination holds";
  EXPECT_EQ(dst[0].Offset, 99);
}

TEST(EventQueue, AssignSortedReplacesTheEventsWithShiftedOffsets) {
  EventQueue q;
  q.Add(At(50, 9));
  const std::vector<Event> sorted = {At(64, 1), At(64, 2), At(70, 3)};
  // The second argument is subtracted from each offset, so 64, 64, 70 become 0, 0, 6, and the
  // event at 50 is gone.
  q.AssignSorted(sorted, 64);
  using V = std::vector<std::pair<int32_t, uint8_t>>;
  EXPECT_EQ(Order(q), (V{{0, 1}, {0, 2}, {6, 3}}));
  q.AssignSorted({}, 0);
  EXPECT_EQ(q.Len(), 0u);

  // Assigned events count as added: a later Clear drops them.
  EventQueue fresh;
  fresh.AssignSorted(sorted, 0);
  fresh.Clear();
  EXPECT_EQ(fresh.Len(), 0u);
  fresh.AssignSorted({}, 0);
  fresh.Add(At(1, 4));
  fresh.AssignSorted({}, 0);
  EXPECT_EQ(fresh.Len(), 0u) << "an empty assignment empties a queue filled by Add";
  fresh.AssignSorted(sorted, 0);
  // Emptying by assignment and then clearing must leave nothing behind that would drop the next
  // Add.
  fresh.AssignSorted({}, 0);
  fresh.Clear();
  fresh.Add(At(2, 5));
  EXPECT_EQ(Order(fresh), (std::vector<std::pair<int32_t, uint8_t>>{{2, 5}}));
}

TEST(EventQueue, ClearKeepsStorageAndReserveKeepsEvents) {
  EventBuffer buf;
  EXPECT_GE(buf.Input().Capacity(), kDefaultQueueCapacity);
  for (int i = 0; i < 200; ++i) buf.Input().Add(At(i % 7, static_cast<uint8_t>(i)));
  const size_t grown = buf.Input().Capacity();
  EXPECT_GE(grown, 200u);
  buf.Output().Add(At(1, 1));
  buf.ReserveOutputEvents(1000);
  EXPECT_GE(buf.Output().Capacity(), 1000u);
  EXPECT_EQ(buf.Output().Len(), 1u);
  buf.ClearAll();
  EXPECT_EQ(buf.Input().Len(), 0u);
  EXPECT_EQ(buf.Output().Len(), 0u);
  EXPECT_EQ(buf.Input().Capacity(), grown);
}

TEST(EventQueue, EventsAddedAfterAClearAreKeptUntilTheNextOne) {
  EventQueue q;
  q.Clear();  // already empty
  q.Add(At(3, 1));
  q.Clear();
  q.Clear();
  EXPECT_EQ(q.Len(), 0u);
  q.Add(At(4, 2));
  EXPECT_EQ(Order(q), (std::vector<std::pair<int32_t, uint8_t>>{{4, 2}}));
  q.Clear();
  EXPECT_EQ(q.Len(), 0u);
}

TEST(EventQueue, ConcurrentAddClearAndReadStayConsistent) {
  EventQueue q;
  std::thread writer([&] {
    for (int i = 0; i < 5000; ++i) {
      q.Add(At(i % 13, 0));
      if (i % 100 == 0) q.Clear();
    }
  });
  std::thread clearer([&] {
    for (int i = 0; i < 2000; ++i) q.Clear();
  });
  for (int i = 0; i < 2000; ++i) {
    std::vector<Event> seen;
    q.AppendAllEvents(seen);
    // How many events a read sees depends on timing, but a copy taken in the middle of an add or
    // clear must still be sorted.
    for (size_t k = 1; k < seen.size(); ++k) ASSERT_LE(seen[k - 1].Offset, seen[k].Offset);
  }
  writer.join();
  clearer.join();
  // The writer last clears at i = 4900, so up to 99 events may be left here if the other thread
  // finished first.
  q.Add(At(1, 1));
  q.Clear();
  EXPECT_EQ(q.Len(), 0u) << "a clear after every add empties the queue";
}

}  // namespace
}  // namespace pelmor::midi
