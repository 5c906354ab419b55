/*
 * Tests the processor against a bare cascade set up by hand: both get the same samples, and the
 * outputs must agree exactly. Controls take two ways in. AutomationParameterChanged() reaches the
 * network at once, while ControllerParameterChanged() leaves it alone until applyControls() runs.
 * The later tests switch factory programs, whose edited values a bank keeps apart, and send that
 * bank and the parameters through saved state. Where a program-change parameter is added and
 * bound, the bank reads the current program from it.
 */
#include "auralind/processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "auralind/cascade/cascade.h"
#include "auralind/controls/controls.h"
#include "framework/bus/configuration.h"
#include "framework/param/choice.h"
#include "framework/param/registry.h"
#include "framework/process/context.h"
#include "framework/state/manager.h"
#include "framework/state/stream.h"
#include "programbank/bank.h"

namespace auralind {
namespace {

namespace param = pelmor::param;
namespace process = pelmor::process;
namespace state = pelmor::state;

// Two input and two output channels of `n` samples with a context over them.
struct stereoBlock {
  // The outputs start at 7, which no input tone (at most 0.5) reaches, so samples left unwritten
  // show up. The context merely views the vectors: a test that assigns a whole new vector has to
  // set ctx.Input again, because the move can replace the storage.
  explicit stereoBlock(size_t n) : inL(n), inR(n), outL(n, 7.0f), outR(n, 7.0f), ctx({.BlockSize = int32_t(n)}, nullptr) {
    ctx.Input = {inL, inR};
    ctx.Output = {outL, outR};
  }
  std::vector<float> inL, inR, outL, outR;
  process::Context ctx;
};

std::vector<float> tone(size_t n, float step) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = 0.5f * std::sin(step * static_cast<float>(i));
  return v;
}

// Goes through the control's own mapping, so tests can speak in plain units, such as a distance of
// 30, where the processor takes 0 to 1.
double normalized(const processor& p, uint32_t id, double plain) { return p.control(id).Normalize(plain); }

// Everything of the cascade that processing depends on.
void expectSameCascade(const cascade& a, const cascade& b) {
  // Equality is exact, delay lines and filter memory included, since a tiny difference would
  // already change the audio that follows.
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.speaker, b.speaker);
  EXPECT_EQ(a.listener, b.listener);
  EXPECT_EQ(a.frequency, b.frequency);
  EXPECT_EQ(a.gain, b.gain);
  EXPECT_EQ(a.attenuation, b.attenuation);
  EXPECT_EQ(a.output, b.output);
  EXPECT_EQ(a.rate, b.rate);
  // Runs over kMaxSteps rather than count, so stages that are switched off now must match too; a
  // later rise of the step count would bring them in.
  for (int i = 0; i < kMaxSteps; ++i) {
    for (int side = 0; side < 2; ++side) {
      const crossStage &x = a.stage(i, side), &y = b.stage(i, side);
      SCOPED_TRACE(testing::Message() << "stage " << i << " side " << side);
      EXPECT_EQ(x.shelf.coeffs, y.shelf.coeffs);
      EXPECT_EQ(x.shelf.d0, y.shelf.d0);
      EXPECT_EQ(x.shelf.d1, y.shelf.d1);
      EXPECT_EQ(x.shelfConfigured, y.shelfConfigured);
      EXPECT_EQ(x.rate, y.rate);
      EXPECT_EQ(x.seconds, y.seconds);
      EXPECT_EQ(x.size, y.size);
      EXPECT_EQ(x.pos, y.pos);
      EXPECT_EQ(x.fractional, y.fractional);
      EXPECT_EQ(x.ring, y.ring);
      EXPECT_EQ(x.history, y.history);
    }
  }
}

// The program-change parameter as the runtime's factory-program support adds it.
param::Parameter* addProgramParameter(processor& p) {
  std::vector<param::ChoiceOption> options;
  for (int i = 0; i < kProgramCount; ++i) options.push_back({double(i), programNames[i], {}});
  std::vector<std::unique_ptr<param::Parameter>> built;
  built.push_back(param::Choice(kProgramChangeID, "Program", options).AddFlags(param::kIsProgramChange).TryBuild().first);
  // Taken before the move: the registry becomes the owner, but the parameter keeps its address, so
  // tests can go on moving it through this pointer.
  param::Parameter* program = built.front().get();
  EXPECT_TRUE(p.Parameters().Add(std::move(built)).Ok());
  return program;
}

TEST(Processor, OffersStereoBusesAndNoLatency) {
  processor p;
  const auto* buses = p.GetBuses();
  ASSERT_NE(buses, nullptr);
  ASSERT_EQ(buses->AudioBuses().size(), 2u);
  EXPECT_EQ(buses->GetBusCount(0, 0), 1);
  EXPECT_EQ(buses->GetBusCount(0, 1), 1);
  EXPECT_EQ(p.GetLatencySamples(), 0);
  EXPECT_EQ(p.GetTailSamples(), 0);
  EXPECT_TRUE(p.SetActive(true).Ok());
  EXPECT_TRUE(p.SetActive(false).Ok());
  ASSERT_EQ(p.GetParameters()->Count(), kControlCount);
  // The registry and control() must give the same object, or a host's change would miss the value
  // the processor reads.
  for (uint32_t id = 0; id < kControlCount; ++id) EXPECT_EQ(p.GetParameters()->Get(id), &p.control(id));
}

TEST(Processor, InitializeAcceptsRatesUpTo768kHz) {
  for (double rate : {44100.0, 48000.0, 768000.0, 8000.0, 96000.0}) {
    processor p;
    EXPECT_TRUE(p.Initialize(rate, 512).Ok()) << rate;
    EXPECT_EQ(p.SampleRate(), rate);
    EXPECT_EQ(p.network().rate, rate);
    for (int i = 0; i < p.network().count; ++i) EXPECT_EQ(p.network().stage(i, 0).rate, rate);
  }
}

TEST(Processor, InitializeRefusesOtherRatesAndKeepsThePreviousOne) {
  // The double just above 768000 is in the list because a check on a 32-bit float would round it
  // back to 768000 and accept it. NaN needs its own case, as every ordered comparison with it is
  // false.
  const struct {
    double rate;
    std::string text;
  } cases[] = {
      {0, "unsupported Crosstalk Cancellation sample rate 0"},
      {-44100, "unsupported Crosstalk Cancellation sample rate -44100"},
      {std::numeric_limits<double>::quiet_NaN(), "unsupported Crosstalk Cancellation sample rate NaN"},
      {std::nextafter(768000.0, 1e9), "unsupported Crosstalk Cancellation sample rate 768000.0000000001"},
      {1e6, "unsupported Crosstalk Cancellation sample rate 1e+06"},
      {std::numeric_limits<double>::infinity(), "unsupported Crosstalk Cancellation sample rate +Inf"},
      {1e-50, "unsupported Crosstalk Cancellation sample rate 1e-50"},  // zero as a 32-bit float
  };
  for (const auto& c : cases) {
    processor p;
    // 48000 goes in first, so a refused call that stored its rate or fell back to the starting one
    // would be seen.
    ASSERT_TRUE(p.Initialize(48000, 512).Ok());
    const pelmor::core::Error err = p.Initialize(c.rate, 512);
    EXPECT_EQ(err.String(), c.text);
    EXPECT_TRUE(err.Is(ErrUnsupportedSampleRate)) << c.text;
    EXPECT_EQ(p.SampleRate(), 48000);
    EXPECT_EQ(p.network().rate, 48000);
  }
}

TEST(Processor, TheFirstApplyOnANewInstanceChangesNothing) {
  processor p;
  cascade fresh;
  fresh.init();
  expectSameCascade(p.network(), fresh);
  for (uint32_t id = 0; id < kControlCount; ++id) {
    if (id != kRecursionSteps) {
      EXPECT_EQ(p.plain(id), float(factoryValues[0][id])) << id;
    }
  }
  // init() and the parameter defaults are two sources for the same settings; if they drifted
  // apart, this call would alter the network.
  p.applyControls();
  expectSameCascade(p.network(), fresh);
}

TEST(Processor, TheListenerDistanceChangedLastPullsTheLoudspeakersIn) {
  processor p;
  // The loudspeakers may stand at most twice as far away as the listener: 30 allows 60, so the
  // default 100 is cut. The cut is made in the network, and the parameter still says 100.
  p.ControllerParameterChanged(kListenerDistance, normalized(p, kListenerDistance, 30));
  EXPECT_EQ(p.network().listener, 100);  // applied only on the audio thread
  p.applyControls();
  EXPECT_EQ(p.network().listener, 30);
  EXPECT_EQ(p.network().speaker, 60);
  EXPECT_EQ(p.control(kLoudspeakerDistance).GetPlain(), 100);

  // Moving the listener back keeps the adjusted loudspeakers until their own parameter changes.
  p.ControllerParameterChanged(kListenerDistance, normalized(p, kListenerDistance, 100));
  p.applyControls();
  EXPECT_EQ(p.network().listener, 100);
  EXPECT_EQ(p.network().speaker, 60);

  p.ControllerParameterChanged(kLoudspeakerDistance, normalized(p, kLoudspeakerDistance, 120));
  p.applyControls();
  EXPECT_EQ(p.network().speaker, 120);
  EXPECT_EQ(p.network().listener, 100);
  EXPECT_EQ(p.lastDistance(), kLoudspeakerDistance);
}

TEST(Processor, InAConflictTheDistanceChangedLastWins) {
  const struct {
    uint32_t first, second;
    float speaker, listener;
  } cases[] = {
      {kLoudspeakerDistance, kListenerDistance, 100, 50},   // listener 50 wins: loudspeakers at most 100
      {kListenerDistance, kLoudspeakerDistance, 400, 200},  // loudspeakers 400 win: listener at least 200
  };
  for (const auto& c : cases) {
    processor p;
    // Both changes come before a single applyControls(), so their order survives only in
    // lastDistance().
    auto set = [&](uint32_t id) {
      p.ControllerParameterChanged(id, normalized(p, id, id == kLoudspeakerDistance ? 400 : 50));
    };
    set(c.first);
    set(c.second);
    EXPECT_EQ(p.lastDistance(), c.second);
    p.applyControls();
    EXPECT_EQ(p.network().speaker, c.speaker);
    EXPECT_EQ(p.network().listener, c.listener);
    EXPECT_EQ(p.control(kLoudspeakerDistance).GetPlain(), 400);
    EXPECT_EQ(p.control(kListenerDistance).GetPlain(), 50);
    // The delay is compared with that of a cascade given the settled distances, which shows that
    // the geometry is worked out after the conflict and not from 400 and 50.
    cascade want;
    want.init();
    want.speaker = c.speaker;
    want.listener = c.listener;
    want.updateGeometry();
    EXPECT_EQ(p.network().stage(0, 0).seconds, want.stage(0, 0).seconds);
  }
}

TEST(Processor, FilterTypeAlwaysReturnsToZero) {
  processor p;
  p.control(kFilterType).SetNormalized(1);  // as the runtime stores it before telling the processor
  p.ControllerParameterChanged(kFilterType, 1);
  EXPECT_EQ(p.control(kFilterType).GetNormalized(), 0);
  p.control(kFilterType).SetNormalized(0.7);
  p.AutomationParameterChanged(kFilterType, 0.7);
  EXPECT_EQ(p.control(kFilterType).GetNormalized(), 0);
}

TEST(Processor, UnknownIdsAndNonFiniteValuesAreIgnored) {
  processor p;
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
    p.ControllerParameterChanged(kLoudspeakerDistance, v);
    p.AutomationParameterChanged(kOutputGain, v);
  }
  // kControlCount is the first id past the last control, so it catches a bound that is off by one.
  p.ControllerParameterChanged(kControlCount, 0.3);
  p.AutomationParameterChanged(0xFFFFFFFF, 0.3);
  for (uint32_t id = 0; id < kControlCount; ++id) EXPECT_EQ(p.control(id).GetNormalized(), p.control(id).DefaultValue);
  // A refused loudspeaker change must not count as the last one either, or it would decide the
  // next conflict.
  EXPECT_EQ(p.lastDistance(), kListenerDistance);
}

TEST(Processor, ControlsReachTheCascadeAsTheirPlainValues) {
  processor p;
  // No applyControls() here: automation arrives on the path that updates the network directly.
  p.AutomationParameterChanged(kAttenuation, normalized(p, kAttenuation, -1));
  p.AutomationParameterChanged(kOutputGain, normalized(p, kOutputGain, -6));
  p.AutomationParameterChanged(kFilterFrequency, normalized(p, kFilterFrequency, 1000));
  p.AutomationParameterChanged(kFilterGain, 1);
  // Decibels become factors by 10^(dB/20): -1 gives about 0.891 and -6 about 0.501.
  EXPECT_EQ(p.network().attenuation, float(std::pow(10.0, -1.0 / 20)));
  EXPECT_EQ(p.network().output, float(std::pow(10.0, -6.0 / 20)));
  EXPECT_EQ(p.network().frequency, 1000);
  EXPECT_EQ(p.network().gain, 3);
  EXPECT_EQ(p.network().stage(7, 1).shelf.coeffs, cascade::shelfCoefficients(1000, 3, 44100));

  // A value that is no factory value maps linearly through its 32-bit form.
  p.AutomationParameterChanged(kOutputGain, 0.3);
  // The gain spans 18 dB upward from -15, so 0.3 gives about -9.6 dB, a factor of about 0.331.
  EXPECT_EQ(p.plain(kOutputGain), float(-15 + double(0.3f) * 18));
  EXPECT_EQ(p.network().output, float(std::pow(10.0, double(p.plain(kOutputGain)) / 20)));
}

// 0.9 gives 14.5 in 32 bits (a tie, to 14); 0.3 gives 5.5000002 (to 6); the
// float just above 0.1 gives 2.50000024 (to 3).
TEST(Processor, RecursionStepsRoundHalvesToEven) {
  // The count is 1 + 15 times the value. 0.5 gives 8.5, a tie that goes to 8, where rounding half
  // up would give 9; 0.49 gives 8.35, also 8. 0.1 gives 2.5 in 32 bits and goes to 2, while its
  // upper neighbour already passes the tie.
  const struct {
    double normalized;
    int stages;
  } cases[] = {{0, 1}, {0.5, 8}, {1, 16}, {1.0 / 15, 2}, {7.0 / 15, 8}, {0.9, 14}, {0.3, 6}, {0.49, 8},
               {std::nextafter(0.1f, 1.0f), 3}, {0.1, 2}};
  for (const auto& c : cases) {
    processor p;
    p.AutomationParameterChanged(kRecursionSteps, c.normalized);
    EXPECT_EQ(p.network().count, c.stages) << c.normalized;
  }
}

TEST(Processor, BypassStartsAboveOneHalf) {
  const struct {
    double bypass;
    bool bypassed;
  } cases[] = {{0, false}, {0.5, false}, {0.51, true}, {1, true}};
  for (const auto& c : cases) {
    processor p;
    stereoBlock b(256);
    b.inL = tone(256, 0.05f);
    b.inR = tone(256, 0.07f);
    b.ctx.Input = {b.inL, b.inR};
    // Stored without telling the processor, so the block has to read bypass from the parameter
    // itself.
    p.control(kBypass).SetNormalized(c.bypass);
    p.ProcessAudio(b.ctx);
    EXPECT_EQ(b.outL == b.inL && b.outR == b.inR, c.bypassed) << c.bypass;
  }
}

TEST(Processor, BypassHoldsTheCascadeWhereItWas) {
  processor bypassed, plain;
  stereoBlock a(128), b(128);
  a.inL = b.inL = tone(128, 0.03f);
  a.inR = b.inR = tone(128, 0.11f);
  a.ctx.Input = {a.inL, a.inR};
  b.ctx.Input = {b.inL, b.inR};

  // One instance gets three blocks with the middle one bypassed, the other gets just two. Their
  // last blocks agree only if bypass neither feeds nor clears the delay lines and filters.
  bypassed.ProcessAudio(a.ctx);
  plain.ProcessAudio(b.ctx);
  bypassed.AutomationParameterChanged(kBypass, 1);
  bypassed.ProcessAudio(a.ctx);
  EXPECT_EQ(a.outL, a.inL);
  EXPECT_EQ(a.outR, a.inR);
  bypassed.AutomationParameterChanged(kBypass, 0);
  bypassed.ProcessAudio(a.ctx);
  plain.ProcessAudio(b.ctx);
  EXPECT_EQ(a.outL, b.outL);
  EXPECT_EQ(a.outR, b.outR);
}

// The process call cuts a block at each change; bypass starts at the very
// sample its change arrives at.
TEST(Processor, BypassIsSampleExactAcrossSubBlocks) {
  processor p;
  cascade reference;
  reference.init();
  stereoBlock b(100);
  b.inL = tone(100, 0.05f);
  b.inR = tone(100, 0.09f);
  // Points the same context at the samples from `from` up to but not including `to`: first 37
  // samples, then the other 63.
  const auto sub = [&](size_t from, size_t to) {
    b.ctx.Input = {std::span(b.inL).subspan(from, to - from), std::span(b.inR).subspan(from, to - from)};
    b.ctx.Output = {std::span(b.outL).subspan(from, to - from), std::span(b.outR).subspan(from, to - from)};
    p.ProcessAudio(b.ctx);
  };
  sub(0, 37);
  p.AutomationParameterChanged(kBypass, 1);
  sub(37, 100);
  for (size_t i = 0; i < 100; ++i) {
    const stereoSample s = reference.process(b.inL[i], b.inR[i]);
    if (i < 37) {
      ASSERT_EQ(b.outL[i], s.left) << i;
      ASSERT_EQ(b.outR[i], s.right) << i;
    } else {
      ASSERT_EQ(b.outL[i], b.inL[i]) << i;
      ASSERT_EQ(b.outR[i], b.inR[i]) << i;
    }
  }
}

TEST(Processor, BypassInPlaceLeavesTheBuffersAlone) {
  processor p;
  p.control(kBypass).SetNormalized(1);
  std::vector<float> l = tone(64, 0.2f), r = tone(64, 0.3f);
  // Copies, because l and r are input and output at once and comparing them with themselves would
  // prove nothing.
  const std::vector<float> l0 = l, r0 = r;
  process::Context ctx({.BlockSize = 64}, nullptr);
  ctx.Input = {l, r};
  ctx.Output = {l, r};
  p.ProcessAudio(ctx);
  EXPECT_EQ(l, l0);
  EXPECT_EQ(r, r0);
}

// Whichever input buffers the host hands back as outputs, the output is that
// of separate buffers: bypassed, and through the cascade both sample by
// sample (2 samples) and in chunks (300).
TEST(Processor, EveryBufferAliasingGivesTheOutputOfSeparateBuffers) {
  struct Case {
    const char* what;
    int inL, inR, outL, outR;  // buffers 0 and 1 hold the two tones, 2 and 3 are spare
  };
  // Crossed buffers are the hard case: writing the left output of a whole block first would
  // overwrite the right input before it is read. The two outputs are different buffers in every
  // case, since one buffer can't hold two results.
  const Case cases[] = {
      {"separate", 0, 1, 2, 3},
      {"in place", 0, 1, 0, 1},
      {"crossed", 0, 1, 1, 0},
      {"left in place", 0, 1, 0, 3},
      {"right in place", 0, 1, 2, 1},
      {"left output on the right input", 0, 1, 1, 3},
      {"right output on the left input", 0, 1, 2, 0},
      {"one input for both", 0, 0, 2, 3},
      {"one input for both, left in place", 0, 0, 0, 3},
      {"one input for both, right output on it", 0, 0, 2, 0},
  };
  for (const bool bypass : {true, false}) {
    for (const size_t n : {size_t{2}, size_t{300}}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (bypass ? ", bypassed" : ", processing") << ", " << n);
        std::vector<std::vector<float>> buffers = {tone(n, 0.05f), tone(n, 0.13f), std::vector<float>(n, 7.0f),
                                                   std::vector<float>(n, 7.0f)};
        stereoBlock separate(n);
        separate.inL = buffers[size_t(c.inL)];
        separate.inR = buffers[size_t(c.inR)];
        separate.ctx.Input = {separate.inL, separate.inR};
        processor reference, p;
        for (processor* q : {&reference, &p}) {
          q->control(kBypass).SetNormalized(bypass ? 1 : 0);
          // The short delay brings the other side's sound into the 300 samples; with a longer one,
          // a spoiled input might go unnoticed.
          q->control(kListenerDistance).SetNormalized(0.01);  // a delay of a few samples
        }
        reference.ProcessAudio(separate.ctx);

        process::Context ctx({.BlockSize = int32_t(n)}, nullptr);
        ctx.Input = {buffers[size_t(c.inL)], buffers[size_t(c.inR)]};
        ctx.Output = {buffers[size_t(c.outL)], buffers[size_t(c.outR)]};
        p.ProcessAudio(ctx);
        EXPECT_EQ(buffers[size_t(c.outL)], separate.outL);
        EXPECT_EQ(buffers[size_t(c.outR)], separate.outR);
      }
    }
  }
}

TEST(Processor, AnyLayoutButTwoInTwoOutGivesSilence) {
  const struct {
    size_t inputs, outputs;
  } cases[] = {{3, 2}, {1, 2}, {2, 1}, {2, 3}, {0, 2}};
  for (const auto& c : cases) {
    processor p;
    // The outputs start at 0.25, so silence has to be written and not merely left alone, also on
    // the third channel of {2, 3}.
    std::vector<std::vector<float>> in(c.inputs, tone(32, 0.1f)), out(c.outputs, std::vector<float>(32, 0.25f));
    process::Context ctx({.BlockSize = 32}, nullptr);
    for (auto& ch : in) ctx.Input.push_back(ch);
    for (auto& ch : out) ctx.Output.push_back(ch);
    p.ProcessAudio(ctx);
    for (const auto& ch : out) EXPECT_EQ(ch, std::vector<float>(32, 0.0f)) << c.inputs << " in, " << c.outputs << " out";
  }
}

TEST(Processor, ABlockNeverRunsPastItsChannels) {
  processor p;
  stereoBlock b(16);
  // The context claims 1000 samples while its channels hold 16; the shorter length has to win, or
  // reads and writes would run off the vectors.
  b.ctx.SetNumSamples(1000);
  b.inL[0] = 1;
  p.ProcessAudio(b.ctx);
  cascade c;
  // init() gives the processor's default settings, so the bare cascade needs no further setup.
  c.init();
  for (size_t i = 0; i < 16; ++i) {
    const stereoSample s = c.process(b.inL[i], b.inR[i]);
    EXPECT_EQ(b.outL[i], s.left);
    EXPECT_EQ(b.outR[i], s.right);
  }
}

// The processor's audio equals the cascade's own for the same settings,
// in place as well as into separate buffers.
TEST(Processor, AStereoImpulseGivesTheCascadesResponse) {
  const struct {
    int program;
    bool inPlace;
  } cases[] = {{0, false}, {0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "program " << c.program << (c.inPlace ? " in place" : ""));
    processor p;
    ASSERT_TRUE(p.Initialize(48000, 256).Ok());
    p.ApplyFactoryProgram(c.program);

    // Built from the factory table without the processor's help: distances, then updateGeometry(),
    // then decibels as factors. The step count is left as init() sets it, so the comparison counts
    // on both programs using that number.
    cascade want;
    want.init();
    want.setRate(48000);
    const auto& v = factoryValues[c.program];
    want.speaker = float(v[kLoudspeakerDistance]);
    want.listener = float(v[kListenerDistance]);
    want.updateGeometry();
    want.attenuation = float(std::pow(10.0, v[kAttenuation] / 20));
    want.output = float(std::pow(10.0, v[kOutputGain] / 20));
    want.setShelf(float(v[kFilterFrequency]), float(v[kFilterGain]));

    constexpr size_t kBlock = 256;
    std::vector<float> gotL, gotR;
    // Six blocks make 1536 samples with sound in the first alone, so the later five compare what
    // the delay lines and filters carry from block to block.
    for (int block = 0; block < 6; ++block) {
      stereoBlock b(kBlock);
      if (block == 0) {
        b.inL[0] = 1;
        // A different size, sign and time from the left, so mixed-up sides can't pass.
        b.inR[5] = -0.5f;
      }
      if (c.inPlace) {
        b.outL = b.inL;
        b.outR = b.inR;
        b.ctx.Input = {b.outL, b.outR};
        b.ctx.Output = {b.outL, b.outR};
      }
      std::vector<float> inL = b.inL, inR = b.inR;
      p.ProcessAudio(b.ctx);
      for (size_t i = 0; i < kBlock; ++i) {
        const stereoSample s = want.process(inL[i], inR[i]);
        ASSERT_EQ(b.outL[i], s.left) << "block " << block << " sample " << i;
        ASSERT_EQ(b.outR[i], s.right) << "block " << block << " sample " << i;
      }
      gotL.insert(gotL.end(), b.outL.begin(), b.outL.end());
    }
    // The response is a cancellation, not silence or a copy.
    EXPECT_NE(gotL[0], 0);
    // Sums the left output after its first sample; a plain copy of the impulse would leave 0 here.
    double tail = 0;
    for (size_t i = 1; i < gotL.size(); ++i) tail += std::fabs(gotL[i]);
    EXPECT_GT(tail, 0.01);
  }
}

TEST(Processor, TheFactoryProgramListNamesBothPrograms) {
  processor p;
  const pelmor::plugin::FactoryProgramList list = p.FactoryPrograms();
  // Written as literals, so a constant that changes fails here instead of moving the expectation
  // along with it.
  EXPECT_EQ(list.ID, 0);
  EXPECT_EQ(list.Name, "Crosstalk Cancellation");
  EXPECT_EQ(list.ParameterID, 10u);
  EXPECT_EQ(list.Names, (std::vector<std::string>{"Default", "Tavrin's Space"}));
  EXPECT_EQ(list.DefaultIndex, 0);
}

TEST(Processor, SelectingAProgramLoadsItsValues) {
  processor p;
  // An edit to program 0, which the switch has to put away in the bank before the new values
  // arrive.
  p.ControllerParameterChanged(kLoudspeakerDistance, 0.2);
  p.ApplyFactoryProgram(1);
  for (uint32_t id = 0; id < kControlCount; ++id) {
    EXPECT_EQ(p.control(id).GetNormalized(), p.control(id).Normalize(factoryValues[1][id])) << id;
    if (id != kRecursionSteps) {
      EXPECT_EQ(p.plain(id), float(factoryValues[1][id])) << id;
    }
  }
  EXPECT_EQ(p.control(kLoudspeakerDistance).FormatValue(p.control(kLoudspeakerDistance).GetNormalized()), "77 cm");
  EXPECT_EQ(p.control(kListenerDistance).FormatValue(p.control(kListenerDistance).GetNormalized()), "65 cm");
  // The loudspeakers were changed last before the switch; loading a program leaves the listener
  // distance in that role.
  EXPECT_EQ(p.lastDistance(), kListenerDistance);

  // Program 0 comes back as it was left, with its edit.
  p.ApplyFactoryProgram(0);
  EXPECT_EQ(p.control(kLoudspeakerDistance).GetNormalized(), 0.2);
  EXPECT_EQ(p.control(kListenerDistance).GetPlain(), 100);
}

TEST(Processor, ProgramEditsAreKeptAcrossSwitches) {
  processor p;
  auto program = addProgramParameter(p);
  ASSERT_TRUE(p.Initialize(44100, 64).Ok());
  // The runtime moves the program-change parameter after each selection.
  auto select = [&](int index) {
    // The order matters: the bank reads the program being left from the parameter, so moving that
    // first would file the edits under the wrong program.
    p.ApplyFactoryProgram(index);
    program->SetPlain(index);
  };
  select(1);
  p.ControllerParameterChanged(kFilterFrequency, normalized(p, kFilterFrequency, 5000));
  select(0);
  EXPECT_EQ(p.control(kFilterFrequency).GetPlain(), 1400);
  select(1);
  EXPECT_DOUBLE_EQ(p.control(kFilterFrequency).GetPlain(), 5000);
  EXPECT_EQ(p.control(kListenerDistance).GetPlain(), 65);
}

TEST(Processor, InitializeBindsTheBankToTheProgramChangeParameter) {
  processor p;
  addProgramParameter(p);
  ASSERT_TRUE(p.Initialize(44100, 64).Ok());
  p.ApplyFactoryProgram(1);
  // The program-change parameter still shows program 0, so the bank takes
  // program 0 as current and selecting it does nothing.
  p.ApplyFactoryProgram(0);
  EXPECT_EQ(p.control(kListenerDistance).GetPlain(), 65);

  // Without the parameter the bank keeps track by itself, so program 0 is a real switch and brings
  // back 100.
  processor unbound;
  unbound.ApplyFactoryProgram(1);
  unbound.ApplyFactoryProgram(0);
  EXPECT_EQ(unbound.control(kListenerDistance).GetPlain(), 100);
}

// Hosts restore a project's state before they set up processing: the bank
// must already follow the restored program-change parameter.
TEST(Processor, AProgramSwitchAfterARestoredStateLoadsTheChosenProgram) {
  std::vector<uint8_t> saved;
  {
    processor p;
    auto program = addProgramParameter(p);
    p.ApplyFactoryProgram(1);
    program->SetPlain(1);
    state::Manager m(p.GetParameters());
    m.SetCustomSaveFunc([&](state::Writer& w) { return p.SaveCustomState(w); });
    saved = *m.SaveBytes();
  }
  processor p;
  auto program = addProgramParameter(p);
  state::Manager m(p.GetParameters());
  m.SetCustomLoadFunc([&](state::Reader& r) { return p.LoadCustomState(r); });
  ASSERT_TRUE(m.LoadBytes(saved).Ok());
  ASSERT_EQ(program->GetPlain(), 1);
  ASSERT_EQ(p.control(kListenerDistance).GetPlain(), 65);
  // Nothing has called Initialize() on this processor yet: a bank that still took 0 as current
  // would see no switch here and leave the listener at 65.
  p.ApplyFactoryProgram(0);
  program->SetPlain(0);
  EXPECT_EQ(p.control(kListenerDistance).GetPlain(), 100);
  EXPECT_EQ(p.control(kOutputGain).GetPlain(), -3);
  // Setting up processing later binds nothing twice and keeps the programs apart.
  ASSERT_TRUE(p.Initialize(48000, 64).Ok());
  p.ApplyFactoryProgram(1);
  program->SetPlain(1);
  EXPECT_EQ(p.control(kListenerDistance).GetPlain(), 65);
}

TEST(Processor, CustomStateIsTheBanksBlock) {
  processor p;
  state::BytesWriter w;
  ASSERT_TRUE(p.SaveCustomState(w).Ok());
  const std::vector<uint8_t>& bytes = w.Bytes();
  // 164 bytes are 4 for the tag and 8 for each of 2 programs times 10 controls.
  ASSERT_EQ(bytes.size(), 164u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PB01");
  for (int program = 0; program < kProgramCount; ++program) {
    for (int c = 0; c < kControlCount; ++c) {
      double v;
      // Values lie program after program behind the tag: control 3 of program 1 is at 4 + 8 * 13 =
      // 108. memcpy is needed because such offsets need not be aligned for a double.
      std::memcpy(&v, bytes.data() + 4 + 8 * (program * kControlCount + c), 8);
      EXPECT_EQ(v, p.control(c).Normalize(factoryValues[program][c])) << program << " " << c;
    }
  }

  // A block with other values loads into the bank, not into the parameters.
  std::vector<uint8_t> edited = bytes;
  const double half = 0.5;
  // A slot of program 1, not the current one, so the 0.5 reaches the control only after the switch
  // below.
  std::memcpy(edited.data() + 4 + 8 * (kControlCount + kOutputGain), &half, 8);
  processor q;
  state::BytesReader r(edited);
  ASSERT_TRUE(q.LoadCustomState(r).Ok());
  EXPECT_EQ(q.bank().Stored(1, kOutputGain), 0.5);
  EXPECT_EQ(q.control(kOutputGain).GetPlain(), -3);
  q.ApplyFactoryProgram(1);
  EXPECT_EQ(q.control(kOutputGain).GetNormalized(), 0.5);
}

TEST(Processor, ABadBankBlockIsRefusedAndChangesNothing) {
  processor p;
  state::BytesWriter w;
  ASSERT_TRUE(p.SaveCustomState(w).Ok());
  std::vector<uint8_t> good = w.Bytes();
  // Each blob breaks one rule: the tag, the length of 164 bytes (165 and 163), or the range 0 to 1
  // for a value (1.5).
  std::vector<uint8_t> badTag = good, tooLong = good, outOfRange = good, truncated(good.begin(), good.end() - 1);
  badTag[3] = '2';
  tooLong.push_back(0);
  const double tooBig = 1.5;
  std::memcpy(outOfRange.data() + 4 + 8 * 3, &tooBig, 8);
  for (const auto* blob : {&badTag, &tooLong, &outOfRange, &truncated}) {
    state::BytesReader r(*blob);
    const pelmor::core::Error err = p.LoadCustomState(r);
    EXPECT_TRUE(err.Is(pelmor::programbank::ErrInvalidState)) << err.String();
    EXPECT_EQ(err.String(), "invalid program bank state");
    for (int c = 0; c < kControlCount; ++c) EXPECT_EQ(p.bank().Stored(0, c), p.control(c).Normalize(factoryValues[0][c]));
  }
}

TEST(Processor, TheSavedStateRestoresParametersAndBank) {
  processor p;
  addProgramParameter(p);
  state::Manager m(p.GetParameters());
  m.SetCustomSaveFunc([&](state::Writer& w) { return p.SaveCustomState(w); });
  m.SetCustomLoadFunc([&](state::Reader& r) { return p.LoadCustomState(r); });
  p.ControllerParameterChanged(kAttenuation, 0.25);
  // Selecting program 1 files the 0.25 under program 0; the filter gain set next lives in the
  // parameters.
  p.ApplyFactoryProgram(1);
  p.ControllerParameterChanged(kFilterGain, 0.75);
  auto saved = m.SaveBytes();
  ASSERT_TRUE(saved.Ok());
  // A fixed total, so a change to the saved layout fails even when it still loads back.
  EXPECT_EQ(saved->size(), 322u);

  p.ControllerParameterChanged(kFilterGain, 0.1);
  p.ApplyFactoryProgram(0);
  ASSERT_TRUE(m.LoadBytes(*saved).Ok());
  EXPECT_EQ(p.control(kFilterGain).GetNormalized(), 0.75);
  EXPECT_EQ(p.control(kListenerDistance).GetPlain(), 65);
  // This one comes from the bank's block: the parameters themselves held program 1 when the state
  // was saved.
  EXPECT_EQ(p.bank().Stored(0, kAttenuation), 0.25);
}

}  // namespace
}  // namespace auralind
