/*
 * Checks the component's lifecycle, bus queries and conversions against a test processor that
 * records its calls and can be told to fail. A Fixture owns the component, which owns the
 * processor, and keeps a raw pointer to the latter to steer and inspect it. Setup is the central
 * path: it refuses bad input or an active component, stores the rate and block size, initializes
 * the processor and then puts a new context in place. Much of the testing is about what stays
 * unchanged when one of these steps fails.
 */
#include "runtime/component.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/format.h"
#include "core/text.h"
#include "framework/bus/errors.h"
#include "runtime/testing/test_processor.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {
namespace {

using testing::TestProcessor;

struct Fixture {
  explicit Fixture(std::optional<bus::Configuration> buses = std::nullopt) {
    auto p = std::make_unique<TestProcessor>(std::move(buses));
    // Taken before the move, which leaves p empty. The pointer stays valid as long as c owns the
    // processor.
    proc = p.get();
    c = std::make_unique<componentImpl>(std::move(p));
  }
  TestProcessor* proc;
  std::unique_ptr<componentImpl> c;
};

vst3::ProcessSetup setup(int32_t block, double rate = 48000) { return {vst3::kRealtime, vst3::kSample32, block, rate}; }

TEST(Component, DerivesSpeakerArrangementsFromChannelCounts) {
  // From 9 channels on, the lowest n bits are set: 9 gives 0x1FF. At 64 every bit is set and
  // larger counts give the same; shifting a 64-bit value by 64 would be undefined, so that case
  // cannot use the formula.
  const std::pair<int32_t, vst3::SpeakerArrangement> table[] = {
      {0, 0},     {1, 0x80000}, {2, 0x3},   {3, 0x7},    {4, 0x33}, {5, 0x37},
      {6, 0x3F},  {7, 0x637},   {8, 0x63F}, {9, 0x1FF},  {63, (vst3::SpeakerArrangement{1} << 63) - 1},
      {64, ~vst3::SpeakerArrangement{0}}, {100, ~vst3::SpeakerArrangement{0}},
  };
  for (const auto& [n, arr] : table) EXPECT_EQ(ArrangementForChannels(n), arr) << n;
}

TEST(Component, ConvertsNoteVelocitiesRoundingHalvesAway) {
  // The value is scaled by 127 and rounded: 0.5 gives 63.5 and so 64, 0.1 gives 12.7 and so 13.
  // Input outside 0 to 1 is clamped, and NaN counts as 0.
  const std::pair<float, int> table[] = {{0.5f, 64}, {1.2f, 127}, {0.0f, 0}, {-0.3f, 0}, {1.0f, 127},
                                         {std::numeric_limits<float>::quiet_NaN(), 0}, {0.1f, 13}};
  for (const auto& [v, midi] : table) EXPECT_EQ(MidiVelocity(v), midi) << v;
}

TEST(Component, InitializeUsesAProvisionalRateAndTheDefaultBlock) {
  Fixture f;
  ASSERT_TRUE(f.c->initialize().Ok());
  ASSERT_EQ(f.proc->initializedWith.size(), 1u);
  // No setup has come yet, so the processor gets 48000 Hz and 8192 samples until the host names
  // real values.
  EXPECT_EQ(f.proc->initializedWith[0], (std::pair<double, int32_t>{48000.0, 8192}));
  f.proc->failInitialize = true;
  EXPECT_EQ(f.c->initialize().Text(), "test: initialize failed");
}

TEST(Component, SetupSizesTheChangeArrayFromTheBlockSize) {
  // The capacity follows the block size but stays within 128 and 16384; a block size of 0 is
  // replaced by 8192. The work buffer has no such limit and takes all 32768 samples in the third
  // case.
  const std::pair<int32_t, int32_t> table[] = {{64, 128}, {512, 512}, {32768, 16384}, {0, 8192}};
  for (const auto& [block, capacity] : table) {
    Fixture f;
    vst3::ProcessSetup s = setup(block);
    ASSERT_TRUE(f.c->setupProcessing(&s).Ok()) << block;
    EXPECT_EQ(f.c->context()->ChangeCapacity(), capacity) << block;
    EXPECT_EQ(f.c->context()->WorkBuffer().size(), static_cast<size_t>(block > 0 ? block : 8192)) << block;
    EXPECT_NE(f.c->context()->Buses, nullptr);
  }
}

TEST(Component, FailedSetupKeepsThePreviousContext) {
  Fixture f;
  // A fresh component already has a context, so there is one to keep when setup fails.
  process::Context* before = f.c->context();
  EXPECT_EQ(f.c->setupProcessing(nullptr).Text(), "setup processing: nil process setup");
  f.proc->failInitialize = true;
  vst3::ProcessSetup s = setup(256, 44100);
  const core::Error err = f.c->setupProcessing(&s);
  EXPECT_EQ(err.Text(), "setup processing: initialize processor: test: initialize failed");
  EXPECT_EQ(f.c->context(), before);
  EXPECT_EQ(f.c->sampleRate(), 44100.0) << "rate and block size are stored first";
  EXPECT_EQ(f.c->maxBlockSize(), 256);
}

TEST(Component, SetupIsRefusedWhileActiveOrProcessing) {
  struct Case {
    const char* what;
    bool active, processing;
  };
  // Either flag alone must block setup, including processing without activation.
  const Case cases[] = {{"active", true, false}, {"active and processing", true, true},
                        {"processing without activation", false, true}};
  for (const Case& k : cases) {
    Fixture f;
    vst3::ProcessSetup first = setup(256, 44100);
    ASSERT_TRUE(f.c->setupProcessing(&first).Ok()) << k.what;
    process::Context* before = f.c->context();
    ASSERT_TRUE(f.c->setActive(k.active).Ok()) << k.what;
    ASSERT_TRUE(f.c->setProcessing(k.processing).Ok()) << k.what;
    // Differs from the first setup in both rate and block size, so a partly applied setup would
    // show in the checks below.
    vst3::ProcessSetup again = setup(1024, 96000);
    const core::Error err = f.c->setupProcessing(&again);
    EXPECT_TRUE(err.Is(ErrSetupWhileActive)) << k.what;
    EXPECT_EQ(err.Text(), "setup processing: component is active") << k.what;
    EXPECT_EQ(f.c->context(), before) << k.what;
    EXPECT_EQ(f.c->sampleRate(), 44100.0) << k.what;
    EXPECT_EQ(f.c->maxBlockSize(), 256) << k.what;
    // The single entry comes from the first setup.
    EXPECT_EQ(f.proc->initializedWith.size(), 1u) << k.what << ": the processor is left alone";

    // Stopped and deactivated, the host may set up again.
    ASSERT_TRUE(f.c->setProcessing(false).Ok()) << k.what;
    ASSERT_TRUE(f.c->setActive(false).Ok()) << k.what;
    ASSERT_TRUE(f.c->setupProcessing(&again).Ok()) << k.what;
    EXPECT_EQ(f.c->context()->WorkBuffer().size(), 1024u) << k.what;
  }
}

TEST(Component, SetupRefusesAbsurdBlockSizesChangingNothing) {
  struct Case {
    int32_t block;
    bool ok;
  };
  // The limit itself is still allowed; one sample more is refused.
  const Case cases[] = {{kMaxBlockSize, true}, {kMaxBlockSize + 1, false}, {INT32_MAX, false}};
  for (const Case& k : cases) {
    Fixture f;
    vst3::ProcessSetup first = setup(256, 44100);
    ASSERT_TRUE(f.c->setupProcessing(&first).Ok());
    process::Context* before = f.c->context();
    vst3::ProcessSetup s = setup(k.block, 96000);
    const core::Error err = f.c->setupProcessing(&s);
    if (k.ok) {
      ASSERT_TRUE(err.Ok()) << k.block << ": " << err.Text();
      EXPECT_EQ(f.c->context()->WorkBuffer().size(), static_cast<size_t>(k.block));
      continue;
    }
    EXPECT_TRUE(err.Is(ErrBlockSizeTooLarge)) << k.block;
    EXPECT_EQ(err.Text(),
              core::Format("setup processing: block size %d exceeds the maximum of 1048576 samples", k.block));
    EXPECT_EQ(f.c->context(), before) << k.block;
    // Unlike a failing processor, an oversized block is refused before the rate and block size are
    // stored, so the old 44100 and 256 remain.
    EXPECT_EQ(f.c->sampleRate(), 44100.0) << k.block;
    EXPECT_EQ(f.c->maxBlockSize(), 256) << k.block;
    EXPECT_EQ(f.proc->initializedWith.size(), 1u) << k.block;
  }
}

TEST(Component, AnswersBusQueries) {
  Fixture f(testing::NoteBuses());
  ASSERT_TRUE(f.c->initialize().Ok());
  EXPECT_EQ(f.c->getBusCount(vst3::kAudio, vst3::kInput), 1);
  EXPECT_EQ(f.c->getBusCount(vst3::kEvent, vst3::kOutput), 1);
  // 2 is neither the audio nor the event media type, and an unknown type has no buses.
  EXPECT_EQ(f.c->getBusCount(2, vst3::kInput), 0);

  vst3::BusInfo info{};
  ASSERT_TRUE(f.c->getBusInfo(vst3::kAudio, vst3::kOutput, 0, &info).Ok());
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(core::TakeUTF16(info.name), "Out");
  EXPECT_EQ(info.flags, vst3::BusInfo::kDefaultActive);
  EXPECT_TRUE(f.c->getBusInfo(vst3::kAudio, vst3::kOutput, 1, &info).Is(vst3::ErrNotImplemented));
  // An Error tests true when it holds a failure, so this expects the null pointer to be refused.
  EXPECT_TRUE(f.c->getBusInfo(vst3::kAudio, vst3::kOutput, 0, nullptr));

  vst3::SpeakerArrangement arr = 0;
  ASSERT_TRUE(f.c->getBusArrangement(vst3::kOutput, 0, &arr).Ok());
  EXPECT_EQ(arr, 0x3u);
  EXPECT_TRUE(f.c->getBusArrangement(vst3::kOutput, 3, &arr).Is(bus::ErrBusNotFound));
  EXPECT_TRUE(f.c->getBusArrangement(vst3::kOutput, 0, nullptr));
}

TEST(Component, ActivatingABusNeedsAConfiguration) {
  Fixture f;
  // The same bus that is found after initialize() is unknown before it.
  EXPECT_TRUE(f.c->activateBus(vst3::kAudio, vst3::kInput, 0, false).Is(bus::ErrBusNotFound));
  ASSERT_TRUE(f.c->initialize().Ok());
  EXPECT_TRUE(f.c->activateBus(vst3::kAudio, vst3::kInput, 0, false).Ok());
  EXPECT_TRUE(f.c->activateBus(vst3::kAudio, vst3::kInput, 5, false));
}

TEST(Component, AcceptsOnlyItsOwnBusArrangements) {
  Fixture f;
  // Each is a single value, not an array. The case with a count of 2 must therefore be refused on
  // the count, before a second element is read.
  vst3::SpeakerArrangement stereo = 0x3, mono = 0x80000;
  struct Case {
    const char* what;
    vst3::SpeakerArrangement* in;
    int32_t nIn;
    vst3::SpeakerArrangement* out;
    int32_t nOut;
    bool ok;
  };
  const Case cases[] = {
      {"own layout", &stereo, 1, &stereo, 1, true},
      {"mono for stereo", &mono, 1, &stereo, 1, false},
      {"too many", &stereo, 2, &stereo, 1, false},
      {"none", nullptr, 0, nullptr, 0, false},
      {"negative", &stereo, -1, &stereo, 1, false},
      {"null with count", nullptr, 1, &stereo, 1, false},
  };
  for (const Case& c : cases) {
    const core::Error err = f.c->setBusArrangements(c.in, c.nIn, c.out, c.nOut);
    EXPECT_EQ(err.Ok(), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_TRUE(err.Is(vst3::ErrInvalidArgument)) << c.what;
    }
  }
}

TEST(Component, ProcessesOnly32BitSamples) {
  Fixture f;
  EXPECT_TRUE(f.c->canProcessSampleSize(vst3::kSample32).Ok());
  EXPECT_TRUE(f.c->canProcessSampleSize(vst3::kSample64).Is(vst3::ErrNotImplemented));
}

TEST(Component, TerminatesTheProcessorOnceSuccessfully) {
  Fixture f;
  f.proc->failTerminate = true;
  EXPECT_TRUE(f.c->terminate());
  f.proc->failTerminate = false;
  EXPECT_TRUE(f.c->terminate().Ok());
  EXPECT_TRUE(f.c->terminate().Ok());
  // The first call fails and the second succeeds, which makes two; the third call returns Ok
  // without reaching the processor.
  EXPECT_EQ(f.proc->terminations, 2) << "a failed Terminate is tried again, a successful one never";
}

TEST(Component, DeactivationClearsTheBlockState) {
  Fixture f;
  // The reference is used across both setActive calls, so activation and deactivation must keep
  // the same context object.
  process::Context& ctx = *f.c->context();
  ctx.AddParameterChange(1, 0.5, 0);
  ctx.InputEvents().Add(midi::Event{});
  ctx.OutputEvents().Add(midi::Event{});
  ASSERT_TRUE(f.c->setActive(true).Ok());
  // Activation leaves queued changes alone; only deactivation empties the queues.
  EXPECT_EQ(ctx.ChangeCount(), 1);
  ASSERT_TRUE(f.c->setActive(false).Ok());
  EXPECT_EQ(ctx.ChangeCount(), 0);
  EXPECT_EQ(ctx.InputEvents().Len(), 0u);
  EXPECT_EQ(ctx.OutputEvents().Len(), 0u);
}

TEST(Component, BusNamesAreCutAtTheFieldSize) {
  std::string longName(200, 'x');
  std::string surrogate(126, 'y');
  surrogate += "\xF0\x9F\x8E\xB5";  // U+1F3B5 needs units 127 and 128
  // The field has 128 units, one of them for the terminating null. A long name keeps 127; the
  // surrogate pair would need the last unit as well, so it is dropped whole and 126 units remain.
  for (const auto& [name, kept] : {std::pair{longName, 127}, std::pair{surrogate, 126}}) {
    Fixture f(bus::NewBuilder().WithStereoInput(name).WithStereoOutput("Out").MustBuild());
    vst3::BusInfo info{};
    ASSERT_TRUE(f.c->getBusInfo(vst3::kAudio, vst3::kInput, 0, &info).Ok());
    // The null must stand right after the last kept unit, and the check below makes sure the name
    // was not cut shorter.
    EXPECT_EQ(info.name[kept], 0) << kept;
    EXPECT_NE(info.name[kept - 1], 0) << kept;
  }
}

}  // namespace
}  // namespace pelmor::runtime
