/*
 * Drives a processor instance block by block and checks how the bridge splits, maps and reports
 * each block. A test fills a Block with changes, events, transport or damaged buffers and calls
 * Process; the test processor records the sub-blocks it handles in blocks and the applied changes
 * in automation, and the assertions read those records. By default gain is 0.5 and mix 0.0, and
 * the output is input times gain, so inputs of 1 make the gain readable in the output. Samples
 * still at -7 were not written. Records pile up across calls until a test clears them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "test_host.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

// Each test gets its own instance, set up for at most 512 samples at 48000; proc is borrowed and
// good only while inst lives.
class Process : public ::testing::Test {
 protected:
  void SetUp() override {
    inst = std::make_unique<Instance>(kEffectID);
    proc = effectPlugin->last.load();
    inst->Start(512, 48000);
  }
  std::unique_ptr<Instance> inst;
  TestProcessor* proc = nullptr;
};

TEST_F(Process, CutsTheBlockAtEveryDistinctChangeOffset) {
  Block b(128);
  // Three changes fall on two offsets, 0 and 64. A cut at 0 would leave an empty piece, so only 64
  // divides the 128 samples, into 64 and 64.
  b.changes.Add(kGain, {{0, 0.1}, {64, 0.6}});
  b.changes.Add(kMix, {{64, 0.9}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 2u);
  EXPECT_EQ(proc->blocks[0].numSamples, 64);
  EXPECT_EQ(proc->blocks[0].gain, 0.1) << "the change at 0 applies before any audio";
  EXPECT_EQ(proc->blocks[1].numSamples, 64);
  EXPECT_EQ(proc->blocks[1].gain, 0.6);
  EXPECT_EQ(proc->blocks[1].mix, 0.9);
  const std::vector<std::pair<uint32_t, double>> order = {{kGain, 0.1}, {kGain, 0.6}, {kMix, 0.9}};
  EXPECT_EQ(proc->automation, order) << "changes at one offset apply in arrival order";
  // Sub-blocks see their own slice of the host buffers.
  EXPECT_EQ(b.out[0][0], 0.1f);
  // Sample 63 is the last of the first sub-block and 64 the first of the second; an error of one
  // in the slicing would show here.
  EXPECT_EQ(b.out[1][63], 0.1f);
  EXPECT_EQ(b.out[0][64], 0.6f);
  EXPECT_EQ(b.out[1][127], 0.6f);
}

TEST_F(Process, ChangesBeyondTheBlockApplyAfterItAndOutOfOrderOnesAreSorted) {
  Block b(128);
  b.changes.Add(kGain, {{200, 0.8}});
  // A negative offset counts as 0, so mix is 0.2 from the start although that point arrived after
  // the one at 90. The cut at 90 leaves 38 samples, and the gain change at 200 lies past the end
  // and makes no cut.
  b.changes.Add(kMix, {{90, 0.3}, {-5, 0.2}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 2u);
  EXPECT_EQ(proc->blocks[0].numSamples, 90);
  EXPECT_EQ(proc->blocks[0].mix, 0.2);
  EXPECT_EQ(proc->blocks[1].numSamples, 38);
  EXPECT_EQ(proc->blocks[1].mix, 0.3);
  EXPECT_EQ(proc->blocks[1].gain, 0.5) << "the change at 200 is not in effect during the block";
  EXPECT_EQ(proc->automation.back(), (std::pair<uint32_t, double>{kGain, 0.8}));
}

TEST_F(Process, AbsurdOffsetsAreHarmless) {
  Block b(64);
  // The extremes would overflow in careless offset arithmetic. Changes below 0 act at the start
  // and those past the end act after the block, so no cut remains and the 64 samples stay whole.
  b.changes.Add(kGain, {{INT32_MIN, 0.2}, {INT32_MAX, 0.4}});
  b.changes.Add(kMix, {{-1, 0.6}});
  b.events.events = {FakeEvents::NoteOn(INT32_MIN, 0, 60, 1.0f), FakeEvents::NoteOn(INT32_MAX, 0, 61, 1.0f),
                     FakeEvents::NoteOn(-1, 0, 62, 1.0f)};
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 1u);
  EXPECT_EQ(proc->blocks[0].numSamples, 64);
  EXPECT_EQ(proc->blocks[0].gain, 0.2);
  EXPECT_EQ(proc->blocks[0].mix, 0.6);
  // This component has no event input bus, so the notes are left out whatever their offsets.
  EXPECT_TRUE(proc->blocks[0].events.empty());
  EXPECT_EQ(proc->Parameters().GetNormalized(kGain).first, 0.4) << "the change past the end applies after the block";
}

TEST_F(Process, OneOffsetForTwoParametersIsOneCut) {
  Block b(100);
  // Cutting once per change would put an empty sub-block between the two; instead the pieces are
  // 10 and 90.
  b.changes.Add(kGain, {{10, 0.7}});
  b.changes.Add(kMix, {{10, 0.4}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 2u);
  EXPECT_EQ(proc->blocks[0].numSamples, 10);
  EXPECT_EQ(proc->blocks[1].numSamples, 90);
}

TEST_F(Process, ValuesAreClampedAndNonFiniteOnesIgnored) {
  Block b(32);
  b.changes.Add(kGain, {{0, 1.7}});
  // The NaN leaves mix at its default and makes no entry in automation, while 1.7 is recorded as
  // the clamped 1.0.
  b.changes.Add(kMix, {{0, std::nan("")}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 1u);
  EXPECT_EQ(proc->blocks[0].gain, 1.0);
  EXPECT_EQ(proc->blocks[0].mix, 0.0);
  const std::vector<std::pair<uint32_t, double>> order = {{kGain, 1.0}};
  EXPECT_EQ(proc->automation, order);
}

TEST_F(Process, ZeroSampleBlocksApplyChangesWithoutAudio) {
  Block withChanges(0);
  // With a change to apply, an empty block updates the parameter and the processor sees no block.
  // Without one, as in the next call, the processor gets a single block of 0 samples.
  withChanges.changes.Add(kGain, {{0, 0.9}});
  ASSERT_EQ(inst->Process(withChanges.data), kResultOk);
  EXPECT_TRUE(proc->blocks.empty());
  EXPECT_EQ(proc->automation.size(), 1u);
  Block empty(0);
  ASSERT_EQ(inst->Process(empty.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 1u);
  EXPECT_EQ(proc->blocks[0].numSamples, 0);
  Block negative(16);
  negative.data.numSamples = -40;
  ASSERT_EQ(inst->Process(negative.data), kResultOk);
  EXPECT_EQ(proc->blocks.back().numSamples, 0);
}

TEST_F(Process, SkipsPointsAndQueuesTheHostFailsToDeliver) {
  Block b(64);
  b.changes.Add(kGain, {{8, 0.2}, {16, 0.3}});
  // The fake host refuses the first gain point and hands out null for the second queue, so the
  // changes at 8 and 4 are lost. The point at 16 still arrives and gives the only cut.
  b.changes.queues[0].failPoint = 0;
  b.changes.Add(kMix, {{4, 0.6}});
  b.changes.nullQueue = 1;
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 2u);
  EXPECT_EQ(proc->blocks[0].numSamples, 16);
  EXPECT_EQ(proc->blocks[0].mix, 0.0);
  EXPECT_EQ(proc->blocks[1].gain, 0.3);
}

TEST(ProcessChanges, AFullArrayCoalescesPerParameterOrDrops) {
  Instance inst(kEffectID);
  TestProcessor* proc = effectPlugin->last.load();
  inst.Start(64, 48000);  // capacity 128
  std::vector<std::pair<int32, double>> points;
  // All points sit at offset 0 so that they don't cut the block. There is one more than the
  // capacity of 128, with values 0.000 to 0.128.
  for (int i = 0; i < 129; ++i) points.push_back({0, i / 1000.0});

  Block coalesce(64);
  coalesce.changes.Add(kGain, points);
  ASSERT_EQ(inst.Process(coalesce.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 1u);
  EXPECT_EQ(proc->blocks[0].coalesced, 1);
  EXPECT_EQ(proc->blocks[0].dropped, 0);
  EXPECT_EQ(proc->blocks[0].gain, 0.128) << "the last point overwrote the 128th entry";

  Block drop(64);
  // Now 128 gain points fill the array exactly. The mix change finds no earlier mix entry to
  // overwrite, so it is dropped and mix keeps its default.
  points.pop_back();
  drop.changes.Add(kGain, points);
  drop.changes.Add(kMix, {{0, 0.5}});
  ASSERT_EQ(inst.Process(drop.data), kResultOk);
  EXPECT_EQ(proc->blocks.back().dropped, 1);
  EXPECT_EQ(proc->blocks.back().coalesced, 0);
  EXPECT_EQ(proc->blocks.back().mix, 0.0);
}

TEST_F(Process, ShiftsTheTransportForEachSubBlockAndRestoresIt) {
  Block b(128);
  b.transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                      ProcessContext::kContTimeValid | ProcessContext::kTimeSigValid | ProcessContext::kCycleValid |
                      ProcessContext::kBarPositionValid | ProcessContext::kClockValid;
  b.transport.tempo = 120;
  b.transport.projectTimeSamples = 1000;
  b.transport.continousTimeSamples = 5000;
  b.transport.projectTimeMusic = 8;
  b.transport.barPositionMusic = 4;
  b.transport.cycleStartMusic = 2;
  b.transport.cycleEndMusic = 6;
  b.transport.timeSigNumerator = 3;
  b.transport.timeSigDenominator = 4;
  b.transport.samplesToNextClock = -7;
  // The value equals the default; the change is there for its cut at 64, which happens even when
  // the value stays the same.
  b.changes.Add(kGain, {{64, 0.5}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 2u);
  const process::TransportInfo& t0 = proc->blocks[0].transport;
  const process::TransportInfo& t1 = proc->blocks[1].transport;
  EXPECT_TRUE(t0.IsPlaying && t0.HasTempo && t0.HasMusicalTime && t0.HasContinuousTime);
  EXPECT_FALSE(t0.IsRecording || t0.IsCycling);
  EXPECT_EQ(t0.ProjectTimeSamples, 1000);
  EXPECT_EQ(t1.ProjectTimeSamples, 1064);
  EXPECT_EQ(t1.ContinuousTimeSamples, 5064);
  // At 120 beats a minute and 48000 samples a second a quarter note lasts 24000 samples, so 64
  // samples add 64 / 24000.
  EXPECT_DOUBLE_EQ(t1.ProjectTimeMusic, 8 + 64.0 / 24000.0);
  EXPECT_EQ(t1.BarPositionMusic, 4) << "bar position is not shifted";
  EXPECT_EQ(t1.CycleStartMusic, 2);
  EXPECT_EQ(t1.CycleEndMusic, 6);
  EXPECT_EQ(t1.TimeSigNumerator, 3);
  EXPECT_EQ(t1.SamplesToNextClock, -7);
  EXPECT_EQ(proc->blocks[0].sampleRate, 48000);

  // Stopped: no shift.
  Block stopped(128);
  // Without kPlaying the second sub-block reports the same 50 as the block start, not 114.
  stopped.transport.state = ProcessContext::kTempoValid;
  stopped.transport.tempo = 120;
  stopped.transport.projectTimeSamples = 50;
  stopped.changes.Add(kGain, {{64, 0.5}});
  ASSERT_EQ(inst->Process(stopped.data), kResultOk);
  EXPECT_EQ(proc->blocks.back().transport.ProjectTimeSamples, 50);
  EXPECT_FALSE(proc->blocks.back().transport.HasMusicalTime);

  Block none(16);
  // A null context gives the processor a project time of 0; the previous block's 50 must not
  // linger.
  none.data.processContext = nullptr;
  ASSERT_EQ(inst->Process(none.data), kResultOk);
  EXPECT_EQ(proc->blocks.back().transport.ProjectTimeSamples, 0);
}

TEST_F(Process, SubBlockTransportTimesStopAtThe64BitLimits) {
  struct Case {
    int64_t given, second;  // at the block start, in the sub-block starting at 64
  };
  // Adding 64 stops at the limit instead of wrapping: INT64_MAX - 10 would pass it and INT64_MAX -
  // 64 lands on it exactly, while INT64_MAX - 65 ends one short. From INT64_MIN the sum is
  // ordinary.
  const Case cases[] = {{INT64_MAX, INT64_MAX},
                        {INT64_MAX - 10, INT64_MAX},
                        {INT64_MAX - 64, INT64_MAX},
                        {INT64_MAX - 65, INT64_MAX - 1},
                        {INT64_MIN, INT64_MIN + 64},
                        {-1, 63}};
  for (const Case& c : cases) {
    // One instance serves all cases, so old records must go for indexes 0 and 1 to mean this case.
    proc->blocks.clear();
    Block b(128);
    b.transport.state = ProcessContext::kPlaying | ProcessContext::kContTimeValid;
    b.transport.projectTimeSamples = c.given;
    b.transport.continousTimeSamples = c.given;
    b.changes.Add(kGain, {{64, 0.5}});
    ASSERT_EQ(inst->Process(b.data), kResultOk) << c.given;
    ASSERT_EQ(proc->blocks.size(), 2u) << c.given;
    EXPECT_EQ(proc->blocks[0].transport.ProjectTimeSamples, c.given);
    EXPECT_EQ(proc->blocks[1].transport.ProjectTimeSamples, c.second) << c.given;
    EXPECT_EQ(proc->blocks[1].transport.ContinuousTimeSamples, c.second) << c.given;
  }
}

TEST_F(Process, BadHostBuffersLeaveTheirBusUnmapped) {
  struct Case {
    const char* what;
    std::function<void(Block&)> spoil;
    size_t inputs, outputs;
  };
  // A bus is mapped whole or not at all: one null channel out of two gives 0, not 1. The other bus
  // is unaffected, and host buses beyond the processor's own are ignored.
  const Case cases[] = {
      {"as given", [](Block&) {}, 2, 2},
      {"mono on a stereo bus", [](Block& b) { b.inBus.numChannels = 1; }, 0, 2},
      {"too many channels", [](Block& b) { b.outBus.numChannels = 8; }, 2, 0},
      {"no channel array", [](Block& b) { b.inBus.channelBuffers32 = nullptr; }, 0, 2},
      {"one null channel", [](Block& b) { b.outPtrs[1] = nullptr; }, 2, 0},
      {"no input buses", [](Block& b) { b.data.numInputs = 0; }, 0, 2},
      {"negative bus count", [](Block& b) { b.data.numOutputs = -3; }, 2, 0},
      {"null bus array", [](Block& b) { b.data.inputs = nullptr; }, 0, 2},
      {"more host buses than ours", [](Block& b) { b.data.numInputs = 4; }, 2, 2},
      {"no changes, no events", [](Block& b) {
         b.data.inputParameterChanges = nullptr;
         b.data.inputEvents = nullptr;
         b.data.outputEvents = nullptr;
       }, 2, 2},
  };
  for (const Case& c : cases) {
    Block b(32);
    // The host's bus array must be long enough for the count it claims.
    AudioBusBuffers ins[4] = {b.inBus, b.inBus, b.inBus, b.inBus};
    c.spoil(b);
    // The copies were taken before the damage, so the first is refreshed to carry it; the swap is
    // skipped for a null array, which has to stay null.
    ins[0] = b.inBus;
    if (b.data.inputs != nullptr) b.data.inputs = ins;
    proc->blocks.clear();
    ASSERT_EQ(inst->Process(b.data), kResultOk) << c.what;
    ASSERT_EQ(proc->blocks.size(), 1u) << c.what;
    EXPECT_EQ(proc->blocks[0].inputs, c.inputs) << c.what;
    EXPECT_EQ(proc->blocks[0].outputs, c.outputs) << c.what;
    EXPECT_EQ(proc->blocks[0].numSamples, 32) << c.what;
  }
}

TEST_F(Process, EveryBlockIsMappedToItsOwnBuffers) {
  // Output = input · 0.5 (the test processor's default gain).
  Block a(32), b(16);
  // Inputs of 2 make b's output 1.0 against a's 0.5, so a write into the wrong block's buffers can
  // be told apart.
  for (std::vector<float>& ch : b.in) std::fill(ch.begin(), ch.end(), 2.0f);
  const auto written = [](const Block& blk, float v) {
    for (const std::vector<float>& ch : blk.out) {
      if (std::any_of(ch.begin(), ch.end(), [v](float x) { return x != v; })) return false;
    }
    return true;
  };
  ASSERT_EQ(inst->Process(a.data), kResultOk);
  EXPECT_TRUE(written(a, 0.5f));
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  EXPECT_TRUE(written(b, 1.0f));
  EXPECT_EQ(proc->blocks.back().numSamples, 16);

  // A block whose output bus lost a channel maps no outputs; the next one
  // maps them again, into its own buffers.
  std::fill(a.out[0].begin(), a.out[0].end(), -7.0f);
  std::fill(a.out[1].begin(), a.out[1].end(), -7.0f);
  float* const kept = a.outPtrs[1];
  // One lost channel unmaps the bus, so even the channel with a good pointer keeps its -7.
  a.outPtrs[1] = nullptr;
  ASSERT_EQ(inst->Process(a.data), kResultOk);
  EXPECT_EQ(proc->blocks.back().outputs, 0u);
  EXPECT_TRUE(written(a, -7.0f));
  a.outPtrs[1] = kept;
  ASSERT_EQ(inst->Process(a.data), kResultOk);
  EXPECT_EQ(proc->blocks.back().outputs, 2u);
  EXPECT_TRUE(written(a, 0.5f));
  EXPECT_TRUE(written(b, 1.0f));  // untouched by the blocks after it
}

TEST_F(Process, AnInactiveBusIsNotMapped) {
  ASSERT_EQ(inst->component->vtbl->activateBus(inst->component, kAudio, kInput, 0, 0), kResultOk);
  Block b(16);
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  EXPECT_EQ(proc->blocks.back().inputs, 0u);
  EXPECT_EQ(proc->blocks.back().outputs, 2u);
}

TEST_F(Process, RefusesWhatItCannotServe) {
  Block b(16);
  b.data.symbolicSampleSize = kSample64;
  EXPECT_EQ(inst->Process(b.data), kResultFalse);
  // One sample over the limit refuses the whole block before anything happens: the gain change
  // isn't applied, no output is written and the processor sees no block. 512 itself is still
  // accepted below.
  Block huge(513);  // set up for 512
  huge.changes.Add(kGain, {{400, 0.9}});
  EXPECT_EQ(inst->Process(huge.data), kResultFalse);
  EXPECT_EQ(huge.out[0][0], -7.0f);
  EXPECT_TRUE(proc->blocks.empty());
  EXPECT_EQ(proc->Parameters().GetNormalized(kGain).first, 0.5);
  Block most(512);
  EXPECT_EQ(inst->Process(most.data), kResultOk);
}

TEST_F(Process, DoesNothingWhileProcessingIsOff) {
  ASSERT_EQ(inst->audio->vtbl->setProcessing(inst->audio, 0), kResultOk);
  Block b(16);
  // A change sent while processing is off isn't applied, yet the host still gets kResultOk.
  b.changes.Add(kGain, {{0, 0.9}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  EXPECT_TRUE(proc->blocks.empty());
  EXPECT_EQ(b.out[0][0], -7.0f) << "output buffers are left as they are";
  EXPECT_EQ(proc->Parameters().GetNormalized(kGain).first, 0.5);
}

TEST(ProcessSetup, BeforeSetupABlockSeesNoChannelsAndNoRate) {
  Instance inst(kEffectID);
  TestProcessor* proc = effectPlugin->last.load();
  // Start is skipped, so neither setupProcessing nor setActive has been called here. The processor
  // still gets its block, but with rate 0 and no channels.
  ASSERT_EQ(inst.audio->vtbl->setProcessing(inst.audio, 1), kResultOk);
  Block b(16);
  ASSERT_EQ(inst.Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 1u);
  EXPECT_EQ(proc->blocks[0].sampleRate, 0);
  EXPECT_EQ(proc->blocks[0].inputs + proc->blocks[0].outputs, 0u);
}

class NoteProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    inst = std::make_unique<Instance>(kNotesID);
    proc = notesPlugin->last.load();
    inst->Start(512, 48000);
  }
  std::unique_ptr<Instance> inst;
  TestProcessor* proc = nullptr;
};

TEST_F(NoteProcess, ConvertsNotesAndDeliversThemPerSubBlock) {
  Block b(128);
  b.events.events = {FakeEvents::NoteOn(70, 2, 60, 0.5f), FakeEvents::NoteOn(5, 0x0103, 0x0140, 1.2f),
                     FakeEvents::NoteOff(70, 2, 60, 0.0f), FakeEvents::NoteOn(128, 0, 1, 1.0f),
                     FakeEvents::NoteOn(3, 0, 62, 0.0f)};
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  b.events.events.push_back(pressure);
  b.events.events.push_back(FakeEvents::NoteOn(9, 0, 64, 1.0f));
  // Index 6 is the note at 9, which the fake host then fails to deliver. The poly pressure event
  // isn't a note and is passed over as well.
  b.events.failEvent = 6;
  b.changes.Add(kGain, {{64, 0.5}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 2u);

  const std::vector<midi::Event>& first = proc->blocks[0].events;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].Offset, 3);
  EXPECT_EQ(first[0].Type, midi::EventType::NoteOn) << "velocity 0 stays a note-on";
  EXPECT_EQ(first[0].Data2, 0);
  EXPECT_EQ(first[1].Offset, 5);
  EXPECT_EQ(first[1].Channel, 3) << "low byte of the channel";
  EXPECT_EQ(first[1].Data1, 0x40) << "low byte of the pitch";
  // Velocity 1.2 ends at the top value 127; below, 0.5 times 127 is 63.5 and comes out as 64.
  EXPECT_EQ(first[1].Data2, 127);

  const std::vector<midi::Event>& second = proc->blocks[1].events;
  ASSERT_EQ(second.size(), 2u) << "the event at the block end is never delivered";
  // 70 - 64 = 6. The note-on and note-off share this offset and keep their arrival order.
  EXPECT_EQ(second[0].Offset, 6) << "offsets are relative to the sub-block";
  EXPECT_EQ(second[0].Type, midi::EventType::NoteOn);
  EXPECT_EQ(second[0].Data2, 64);
  EXPECT_EQ(second[1].Type, midi::EventType::NoteOff);
}

// A block keeps as many notes as its maximum block size (at least 1024):
// later ones are dropped and counted; those kept reach each sub-block in
// offset order, equal offsets in arrival order.
TEST_F(NoteProcess, ThousandsOfNotesInRandomOrderArriveInOrderPerSubBlock) {
  constexpr int kNotes = 3000, kKept = 1024;
  std::mt19937 rng(11);
  Block b(512);
  struct Note {
    int32_t offset;
    int arrival;
  };
  std::vector<Note> kept;
  for (int i = 0; i < kNotes; ++i) {
    // Offsets run from -20 to 539, so some notes lie outside the 512 samples. They aren't
    // delivered, yet they take up room among the 1024 kept.
    const int32_t offset = static_cast<int32_t>(rng() % 560) - 20;
    // The arrival index rides in the channel and pitch bytes.
    b.events.events.push_back(
        FakeEvents::NoteOn(offset, static_cast<int16_t>(i >> 8), static_cast<int16_t>(i & 0xFF), 1));
    if (i < kKept) kept.push_back({offset, i});
  }
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  for (int i = 0; i < 10; ++i) b.events.events.push_back(pressure);  // not notes: ignored, not dropped
  std::stable_sort(kept.begin(), kept.end(), [](const Note& x, const Note& y) { return x.offset < y.offset; });
  b.changes.Add(kGain, {{100, 0.5}, {300, 0.6}, {301, 0.7}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);

  const std::pair<int32_t, int32_t> ranges[] = {{0, 100}, {100, 300}, {300, 301}, {301, 512}};
  ASSERT_EQ(proc->blocks.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const auto [start, end] = ranges[k];
    std::vector<std::pair<int32_t, int>> want, got;
    for (const Note& n : kept) {
      if (n.offset >= start && n.offset < end) want.emplace_back(n.offset - start, n.arrival);
    }
    // Rebuilds the arrival index: note 700 went out as channel 2 and pitch 188, and 2 << 8 | 188
    // is 700.
    for (const midi::Event& e : proc->blocks[k].events) got.emplace_back(e.Offset, e.Channel << 8 | e.Data1);
    EXPECT_EQ(got, want) << "sub-block " << start;
    // The 1976 dropped notes are counted for the whole block, and each sub-block reports the same
    // total.
    EXPECT_EQ(proc->blocks[k].droppedEvents, kNotes - kKept) << "sub-block " << start;
  }
}

TEST(NoteInput, AComponentWithoutAnEventInputBusCollectsNoEvents) {
  Instance inst(kEffectID);
  TestProcessor* proc = effectPlugin->last.load();
  inst.Start(512, 48000);
  Block b(64);
  // 5000 is well over the 1024 that the note component keeps, so a count of 0 can't come from
  // having enough room.
  for (int i = 0; i < 5000; ++i) b.events.events.push_back(FakeEvents::NoteOn(i % 64, 0, 60, 1));
  ASSERT_EQ(inst.Process(b.data), kResultOk);
  ASSERT_EQ(proc->blocks.size(), 1u);
  EXPECT_TRUE(proc->blocks[0].events.empty());
  EXPECT_EQ(proc->blocks[0].droppedEvents, 0) << "there was no room to drop them from";
}

TEST_F(NoteProcess, ForwardsValidOutputNotesAtBlockOffsets) {
  auto note = [](midi::EventType type, int32_t offset, uint8_t channel, uint8_t data1, uint8_t data2) {
    midi::Event e;
    e.Type = type;
    e.Offset = offset;
    e.Channel = channel;
    e.Data1 = data1;
    e.Data2 = data2;
    return e;
  };
  using T = midi::EventType;
  // The processor emits the whole list in each sub-block. Two entries pass the checks, so two
  // sub-blocks yield four events, the second pair shifted by 64.
  proc->emit = {note(T::NoteOn, 10, 1, 60, 127), note(T::NoteOff, 20, 1, 60, 0),
                note(T::NoteOn, 64, 0, 60, 100),   // beyond the 64-sample sub-block
                note(T::NoteOn, 1, 16, 60, 100),   // channel out of range
                note(T::NoteOn, 2, 0, 200, 100),   // note out of range
                note(T::NoteOn, 3, 0, 60, 128),    // velocity out of range
                note(T::ControlChange, 4, 0, 7, 100)};
  Block b(128);
  b.changes.Add(kGain, {{64, 0.5}});
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  const std::vector<Event>& out = b.outEvents.events;
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].sampleOffset, 10);
  EXPECT_EQ(out[0].type, Event::kNoteOnEvent);
  EXPECT_EQ(out[0].noteOn.channel, 1);
  EXPECT_EQ(out[0].noteOn.pitch, 60);
  EXPECT_EQ(out[0].noteOn.velocity, 1.0f);
  EXPECT_EQ(out[0].noteOn.noteId, -1);
  EXPECT_EQ(out[1].type, Event::kNoteOffEvent);
  EXPECT_EQ(out[1].sampleOffset, 20);
  EXPECT_EQ(out[2].sampleOffset, 74) << "the second sub-block starts at 64";
  EXPECT_EQ(out[3].sampleOffset, 84);

  ASSERT_EQ(inst->component->vtbl->activateBus(inst->component, kEvent, kOutput, 0, 0), kResultOk);
  // Both valid notes, at 10 and 20, would fit in 32 samples; the inactive bus alone keeps them
  // out.
  Block quiet(32);
  ASSERT_EQ(inst->Process(quiet.data), kResultOk);
  EXPECT_TRUE(quiet.outEvents.events.empty()) << "an inactive note output bus gets nothing";
}

}  // namespace
}  // namespace pelmor::testing
