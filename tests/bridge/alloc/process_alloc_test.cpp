/*
 * Drives plug-in instances through their C interface and measures the heap allocations made while
 * blocks are processed. The block tests build their input first, process one block as a warm-up,
 * and only then start a meter around many more. Results are compared after the meter has stopped,
 * so the test framework's own allocations stay out of the count. The last test makes memory run
 * out during set-up instead.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/allocation_meter.h"
#include "test_host.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

TEST(ProcessAllocations, TheCounterSeesAllocations) {
  AllocationMeter meter;
  // Two allocations are expected: the vector object and its buffer of 100 ints. Without this proof
  // that the meter counts, the zeros expected below would mean nothing.
  auto v = std::make_unique<std::vector<int>>(100);
  EXPECT_EQ(meter.Stop().count, 2u);
}

// Many automated blocks with notes in and out, cut into sub-blocks, through
// the module's C interface: not one allocation after the first block.
TEST(ProcessAllocations, AutomatedBlocksAllocateNothing) {
  Instance inst(kNotesID);
  TestProcessor* p = notesPlugin->last.load();
  inst.Start(256, 48000);
  p->record = false;
  midi::Event note;
  note.Type = midi::EventType::NoteOn;
  note.Data1 = 60;
  note.Data2 = 100;
  p->emit = {note};

  std::vector<std::unique_ptr<Block>> blocks;
  for (int i = 0; i < 8; ++i) {
    auto b = std::make_unique<Block>(256);
    std::vector<std::pair<int32, double>> gain, mix;
    // Offsets run from -20 to 279, so some lie outside the 256-sample block, and they are not
    // sorted: with i = 0, k = 8 gives 276 and k = 9 gives 13.
    for (int k = 0; k < 40; ++k) gain.push_back({(k * 37 + i * 11) % 300 - 20, (k % 10) / 10.0});
    // 13 and 256 share no factor, so the first 256 points hit each offset once and the other 44
    // land on offsets already used.
    for (int k = 0; k < 300; ++k) mix.push_back({(k * 13) % 256, k / 300.0});  // overflows into coalescing
    b->changes.Add(kGain, gain);
    b->changes.Add(kMix, mix);
    for (int k = 0; k < 20; ++k) b->events.events.push_back(FakeEvents::NoteOn(k * 12, 0, 60 + k, 0.5f));
    b->transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    b->transport.tempo = 120;
    // Room for the forwarded notes is made up front, because growth of this host-side vector would
    // be counted as well. The loop below clears it past 3000 events, which keeps the capacity.
    b->outEvents.events.reserve(4096);
    blocks.push_back(std::move(b));
  }
  ASSERT_EQ(inst.Process(blocks[0]->data), kResultOk);  // warm-up

  AllocationMeter blocksMeter;
  tresult worst = kResultOk;
  for (int i = 0; i < 2000; ++i) {
    Block& b = *blocks[static_cast<size_t>(i) % blocks.size()];
    if (b.outEvents.events.size() > 3000) b.outEvents.events.clear();
    // The largest result code is carried out of the loop and checked later, so no expectation runs
    // while allocations are counted.
    worst = std::max(worst, inst.Process(b.data));
  }
  const size_t allocated = blocksMeter.Stop().count;
  EXPECT_EQ(worst, kResultOk);
  EXPECT_EQ(allocated, 0u);
  EXPECT_FALSE(blocks[1]->outEvents.events.empty()) << "notes were forwarded";
}

// Thousands of notes per block in random order, more than a block keeps,
// in blocks cut into sub-blocks: collected, ordered and published without
// one allocation.
TEST(ProcessAllocations, ThousandsOfNotesInRandomOrderAllocateNothing) {
  Instance inst(kNotesID);
  TestProcessor* p = notesPlugin->last.load();
  inst.Start(256, 48000);
  p->record = false;
  // A fixed seed gives the same offsets on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  std::vector<std::unique_ptr<Block>> blocks;
  for (int i = 0; i < 4; ++i) {
    auto b = std::make_unique<Block>(256);
    for (int k = 0; k < 3000 + 500 * i; ++k) {
      b->events.events.push_back(FakeEvents::NoteOn(static_cast<int32>(rng() % 300) - 20, 0, 60, 0.5f));
    }
    std::vector<std::pair<int32, double>> gain;
    for (int k = 0; k < 30; ++k) gain.push_back({static_cast<int32>(rng() % 256), k / 30.0});
    b->changes.Add(kGain, gain);
    blocks.push_back(std::move(b));
  }
  ASSERT_EQ(inst.Process(blocks[0]->data), kResultOk);  // warm-up

  AllocationMeter meter;
  tresult worst = kResultOk;
  for (int i = 0; i < 200; ++i) {
    worst = std::max(worst, inst.Process(blocks[static_cast<size_t>(i) % blocks.size()]->data));
  }
  const size_t allocated = meter.Stop().count;
  EXPECT_EQ(worst, kResultOk);
  EXPECT_EQ(allocated, 0u);
}

// A set-up whose buffers cannot be allocated is refused and leaves the
// previous one working.
TEST(SetupAllocations, AFailedAllocationIsRefusedAndKeepsThePreviousSetup) {
  Instance inst(kNotesID);
  ASSERT_EQ(inst.component->vtbl->initialize(inst.component, nullptr), kResultOk);
  ProcessSetup small{kRealtime, kSample32, 512, 48000};
  ASSERT_EQ(inst.audio->vtbl->setupProcessing(inst.audio, &small), kResultOk);
  // One channel of 2^18 32-bit samples takes 2^20 bytes, the same figure that is given to
  // FailingAllocations below.
  ProcessSetup large{kRealtime, kSample32, 1 << 18, 48000};
  ::testing::internal::CaptureStderr();
  tresult refused = kResultOk;
  {
    // The inner scope ends the failing allocations before the expectations and the later set-up
    // need memory.
    FailingAllocations fail(size_t{1} << 20);
    refused = inst.audio->vtbl->setupProcessing(inst.audio, &large);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a refusal, not a caught fatal error";
  EXPECT_EQ(refused, kResultFalse);

  ASSERT_EQ(inst.component->vtbl->setActive(inst.component, 1), kResultOk);
  ASSERT_EQ(inst.audio->vtbl->setProcessing(inst.audio, 1), kResultOk);
  // 512 is exactly the limit of the small set-up. 1024 is above it but far below the large one, so
  // its refusal shows which set-up is in force.
  Block fits(512), tooLong(1024);
  EXPECT_EQ(inst.Process(fits.data), kResultOk);
  EXPECT_EQ(fits.out[0][0], 0.5f) << "processed with the previous set-up";
  EXPECT_EQ(inst.Process(tooLong.data), kResultFalse) << "the previous set-up's block size still holds";
  // Processing stops and the component is deactivated, in the reverse order of starting, before
  // the set-up is changed again.
  ASSERT_EQ(inst.audio->vtbl->setProcessing(inst.audio, 0), kResultOk);
  ASSERT_EQ(inst.component->vtbl->setActive(inst.component, 0), kResultOk);
  EXPECT_EQ(inst.audio->vtbl->setupProcessing(inst.audio, &large), kResultOk) << "with memory, the same set-up works";
}

}  // namespace
}  // namespace pelmor::testing
