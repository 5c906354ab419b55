#include "auralind/cascade/block_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/cpu/features.h"
#include "support/kernel_test.h"

namespace auralind {
namespace {

// The fixed seed gives the same samples on each run of a build, so a failing case can be repeated.
std::vector<float> noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<float> v(n);
  for (float& x : v) x = u(rng);
  return v;
}

// Samples of either sign over the whole float range that keeps the filters
// finite: subnormals, zeros of both signs, and magnitudes up to 2^100.
std::vector<float> wideRange(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> exponent(-149, 100), kind(0, 7);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::vector<float> v(n);
  for (float& x : v) {
    const int k = kind(rng);
    const double m = k == 0 ? 0.0 : std::ldexp(mantissa(rng), exponent(rng));
    x = static_cast<float>(k % 2 ? -m : m);
  }
  return v;
}

using sampleSource = std::vector<float> (*)(size_t, uint32_t);

// Every field a block may change, of every stage (active or not).
::testing::AssertionResult sameState(const cascade& want, const cascade& got) {
  for (int i = 0; i < kMaxSteps; ++i) {
    for (int side = 0; side < 2; ++side) {
      const crossStage &x = want.stage(i, side), &y = got.stage(i, side);
      // Compared as bit patterns, because == would call two identical NaNs different and +0 and -0
      // equal.
      const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
      if (x.ring != y.ring || x.history != y.history || x.pos != y.pos || x.size != y.size ||
          bits(x.shelf.d0) != bits(y.shelf.d0) || bits(x.shelf.d1) != bits(y.shelf.d1) ||
          x.shelf.coeffs != y.shelf.coeffs || x.fractional != y.fractional) {
        return ::testing::AssertionFailure() << "step " << i << " side " << side << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs `blocks` through the per-sample reference and through the kernel,
// alternating separate and in-place buffers, and compares every output bit
// and the whole state after each block.
void expectKernelMatches(const blockKernel& k, const cascade& start, const std::vector<int>& blocks,
                         uint32_t seed, sampleSource source = noise) {
  auto want = std::make_unique<cascade>(start);
  auto got = std::make_unique<cascade>(start);
  for (size_t b = 0; b < blocks.size(); ++b) {
    const int n = blocks[b];
    SCOPED_TRACE(testing::Message() << "block " << b << " of " << n << " samples");
    const std::vector<float> l = source(n, seed++), r = source(n, seed++);
    std::vector<float> wantL(n), wantR(n);
    for (int i = 0; i < n; ++i) {
      const stereoSample s = want->process(l[i], r[i]);
      wantL[i] = s.left;
      wantR[i] = s.right;
    }
    std::vector<float> gotL = l, gotR = r;
    if (b % 2 == 0) {
      k.Run(*got, gotL.data(), gotR.data(), gotL.data(), gotR.data(), n);
    } else {
      k.Run(*got, l.data(), r.data(), gotL.data(), gotR.data(), n);
    }
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(std::bit_cast<uint32_t>(gotL[i]), std::bit_cast<uint32_t>(wantL[i])) << "left sample " << i;
      ASSERT_EQ(std::bit_cast<uint32_t>(gotR[i]), std::bit_cast<uint32_t>(wantR[i])) << "right sample " << i;
    }
    ASSERT_TRUE(sameState(*want, *got));
  }
}

// n samples of noise (seeds from `seed` on) through `want` by the per-sample
// reference and through `got` by the kernel, from separate buffers: the same
// output bits and the same state after.
void expectSameRun(const blockKernel& k, cascade& want, cascade& got, int n, uint32_t& seed) {
  const std::vector<float> l = noise(n, seed++), r = noise(n, seed++);
  std::vector<float> wantL(n), wantR(n), gotL(n), gotR(n);
  for (int i = 0; i < n; ++i) {
    const stereoSample s = want.process(l[i], r[i]);
    wantL[i] = s.left;
    wantR[i] = s.right;
  }
  k.Run(got, l.data(), r.data(), gotL.data(), gotR.data(), n);
  ASSERT_EQ(gotL, wantL);
  ASSERT_EQ(gotR, wantR);
  ASSERT_TRUE(sameState(want, got));
}

// Builds a cascade from distances in centimetres, a rate in Hz and a step count. init comes first
// since it sets the defaults and would undo later settings. The distances are plain fields and
// take effect with updateGeometry.
std::unique_ptr<cascade> made(float speaker, float listener, double rate, int steps) {
  auto c = std::make_unique<cascade>();
  c->init();
  c->setRate(rate);
  c->speaker = speaker;
  c->listener = listener;
  c->updateGeometry();
  c->setStages(steps);
  return c;
}

// Changes one stage by hand, through its value.
void editStage(cascade& c, int step, int side, const std::function<void(crossStage&)>& change) {
  // This is a copy: without the setStage below the cascade would stay as it was.
  crossStage s = c.stage(step, side);
  change(s);
  c.setStage(step, side, s);
}

// Gives a stage a delay of `samples` (+ a quarter) at its rate.
void setDelay(cascade& c, int step, int side, double samples) {
  editStage(c, step, side, [samples](crossStage& s) {
    // The quarter keeps the truncation to whole samples clear of rounding errors. For 3 samples at
    // 48000 Hz this is 3.25 / 48000 s, from which deriveDelay gets size 3 and fraction 0.25.
    s.seconds = (samples + 0.25) / s.rate;
    s.deriveDelay();
  });
}

// The same for every active stage.
void setDelay(cascade& c, double samples) {
  for (int i = 0; i < c.count; ++i) {
    for (int side = 0; side < 2; ++side) setDelay(c, i, side, samples);
  }
}

// Blocks taken sample by sample (1, 2) and by groups, one chunk or several
// of equal length (257, 769), tiny ones and long ones.
const std::vector<int> kBlocks = {1, 2, 3, 5, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 7, 511, 512, 257, 1024, 1000, 4, 769};

// Runs of one sample (a host's 1-frame runs, which take their own path),
// long enough for the rings of the delays below to wrap several times, and
// a run of two among them.
const std::vector<int> kOneSampleRuns = [] {
  std::vector<int> v(150, 1);
  v[90] = 2;
  return v;
}();

class BlockKernel : public pelmor::testing::KernelTest<blockKernel> {};

TEST_P(BlockKernel, EqualsSampleBySampleProcessingForEveryStepCountAndRate) {
  // At 77 cm and 65 cm the delay is about 2.77e-4 s, which is some 12 samples at 44100 Hz and
  // about 213 at 768000 Hz, so both short and long delays are covered.
  for (double rate : {44100.0, 48000.0, 96000.0, 768000.0}) {
    for (int steps = 1; steps <= kMaxSteps; ++steps) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << steps << " steps");
      expectKernelMatches(kernel(), *made(77, 65, rate, steps), kBlocks, steps);
    }
  }
}

// Tiny, huge and zero samples: a kernel that reorders or fuses operations
// must still round exactly where the stage does.
TEST_P(BlockKernel, EqualsSampleBySampleProcessingOverTheWholeFloatRange) {
  for (int steps : {1, 2, 4, 5, 16}) {
    SCOPED_TRACE(testing::Message() << steps << " steps");
    expectKernelMatches(kernel(), *made(77, 65, 48000, steps), kBlocks, 40 + steps, wideRange);
  }
}

// Delays of 0 to 2 whole samples read the cell just written; 3 and up go
// through the queue, whose reads may run ahead by at most delay − 3 samples.
TEST_P(BlockKernel, EqualsSampleBySampleProcessingForEveryShortDelay) {
  for (int size = 0; size <= 12; ++size) {
    for (int steps : {1, 2, 3, 4, 5, 8, 16}) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", " << steps << " steps");
      auto c = made(100, 100, 48000, steps);
      setDelay(*c, size);
      // Guards the test case itself: with another size the run would still pass but cover a
      // different delay from the one named in the trace.
      ASSERT_EQ(c->stage(0, 0).size, size);
      expectKernelMatches(kernel(), *c, kBlocks, 100 + size);
    }
  }
}

TEST_P(BlockKernel, EqualsSampleBySampleProcessingInRunsOfOneSample) {
  for (int size : {0, 2, 3, 4, 5, 12, 40}) {
    for (int steps : {1, 4, 7, 8, 12, 16}) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", " << steps << " steps");
      auto c = made(100, 100, 48000, steps);
      setDelay(*c, size);
      expectKernelMatches(kernel(), *c, kOneSampleRuns, 200 + size);
    }
  }
}

TEST_P(BlockKernel, EqualsSampleBySampleProcessingForTheGeometryFigures) {
  // The distances span very different delays. At 44100 Hz, 1 cm / 500 cm gives about 0.02 samples,
  // while 500 cm / 250 cm gives a path difference of 16 cm, or about 20.7 samples.
  const struct {
    float speaker, listener;
  } cases[] = {{100, 100}, {1, 500}, {500, 250}, {10, 100}, {30, 60}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.speaker << " cm / " << tc.listener << " cm");
    expectKernelMatches(kernel(), *made(tc.speaker, tc.listener, 44100, 16), kBlocks, 7);
  }
}

// Steps that became active at different times sit at different ring
// positions; a shorter delay leaves positions beyond the ring until the next
// sample; one side or one step changed by hand differs from its neighbours.
TEST_P(BlockKernel, EqualsSampleBySampleProcessingForStagesOutOfStep) {
  const struct {
    const char* name;
    std::function<void(cascade&)> change;
  } cases[] = {
      {"steps added one by one",
       [](cascade& c) {
         for (int n = 2; n <= 16; n += 1 + n % 3) {
           c.setStages(n);
           const std::vector<float> x = noise(3 + n, n);
           for (float v : x) c.process(v, -v);
         }
       }},
      {"steps removed and added again",
       [](cascade& c) {
         c.setStages(5);
         for (int k = 0; k < 7; ++k) c.process(0.5f, 0.25f);
         c.setStages(11);
         for (int k = 0; k < 2; ++k) c.process(0.5f, 0.25f);
         c.setStages(16);
       }},
      {"a shorter delay keeps positions beyond the ring",
       [](cascade& c) {
         setDelay(c, 20);
         for (int k = 0; k < 2; ++k) c.process(0.5f, 0.25f);  // position 2
         setDelay(c, 3);                                       // 2 cells: position 2 is outside
         ASSERT_EQ(c.stage(0, 0).pos, 2);
       }},
      {"one side with its own delay",
       [](cascade& c) {
         setDelay(c, 5, 1, 30);
       }},
      {"one step with its own delay",
       [](cascade& c) {
         for (int side = 0; side < 2; ++side) setDelay(c, 6, side, 30);
       }},
      {"a step of the first lane block with its own delay (whole blocks pair from the second on)",
       [](cascade& c) {
         for (int side = 0; side < 2; ++side) setDelay(c, 1, side, 30);
       }},
      {"one side at its own position",
       [](cascade& c) {
         editStage(c, 9, 0, [&c](crossStage& s) {
           for (int k = 0; k < 3; ++k) s.process(0.5f, c.attenuation);
         });
       }},
  };
  for (const auto& tc : cases) {
    for (const std::vector<int>* blocks : {&kBlocks, &kOneSampleRuns}) {
      SCOPED_TRACE(testing::Message() << tc.name << (blocks == &kBlocks ? "" : ", in runs of one sample"));
      auto c = made(100, 100, 48000, 16);
      tc.change(*c);
      expectKernelMatches(kernel(), *c, *blocks, 11);
    }
  }
}

TEST_P(BlockKernel, EqualsSampleBySampleProcessingAfterSettingChangesBetweenBlocks) {
  auto want = made(100, 100, 44100, 8);
  auto got = std::make_unique<cascade>(*want);
  uint32_t seed = 50;
  const std::function<void(cascade&)> changes[] = {
      [](cascade& c) { c.setShelf(3000, 4); },
      [](cascade& c) { c.setStages(13); },
      [](cascade& c) { c.setRate(96000); },
      [](cascade& c) {
        c.speaker = 40;
        c.listener = 300;
        c.updateGeometry();
      },
      [](cascade& c) { c.attenuation = 0.9f; },
      [](cascade& c) { c.output = 2.0f; },
      [](cascade& c) { c.setStages(3); },
      [](cascade& c) {
        c.speaker = 2;
        c.listener = 500;
        c.updateGeometry();
      },
      [](cascade& c) { c.setStages(16); },
  };
  for (const auto& change : changes) {
    change(*want);
    change(*got);
    for (int n : {100, 1, 64, 300}) ASSERT_NO_FATAL_FAILURE(expectSameRun(kernel(), *want, *got, n, seed));
  }
}

bool allFinite(const std::vector<float>& v) {
  for (float x : v) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// A non-finite input sample is silence, bit for bit: the same outputs and
// state as a zero in its place, and nothing left behind.
TEST_P(BlockKernel, NonFiniteInputSamplesCountAsSilence) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float value;
  } values[] = {{"NaN", std::numeric_limits<float>::quiet_NaN()}, {"+inf", kInf}, {"-inf", -kInf}};
  constexpr int kN = 300;
  for (const auto& v : values) {
    for (int steps : {1, 8, 16}) {
      for (bool wholeBlock : {false, true}) {
        SCOPED_TRACE(testing::Message() << v.name << ", " << steps << " steps, " << (wholeBlock ? "block" : "sample"));
        auto bad = made(77, 65, 48000, steps);
        auto silent = std::make_unique<cascade>(*bad);
        std::vector<float> l = noise(kN, 1), r = noise(kN, 2);
        std::vector<float> l0 = l, r0 = r;
        for (int i = 0; i < kN; ++i) {
          // In the single-sample case only index 100 is spoilt. The right channel is hit at odd
          // indices only, so there the bad sample is on the left alone and a good right sample
          // beside it must survive. In the whole-block case the left is bad throughout and the
          // right at every second sample.
          if (!wholeBlock && i != 100) continue;
          l[i] = v.value;
          r[i] = i % 2 ? v.value : r[i];
          l0[i] = 0;
          r0[i] = i % 2 ? 0 : r0[i];
        }
        std::vector<float> outL(kN), outR(kN), wantL(kN), wantR(kN);
        // Both runs use the same kernel, so this compares a bad sample with a zero; agreement with
        // process is the business of the other tests.
        kernel().Run(*bad, l.data(), r.data(), outL.data(), outR.data(), kN);
        kernel().Run(*silent, l0.data(), r0.data(), wantL.data(), wantR.data(), kN);
        ASSERT_EQ(outL, wantL);
        ASSERT_EQ(outR, wantR);
        ASSERT_TRUE(sameState(*silent, *bad));
        // A stage's delay is about 13 samples here, so a NaN left in a ring would reach the output
        // within these 64.
        const std::vector<float> clean = noise(64, 3);
        kernel().Run(*bad, clean.data(), clean.data(), outL.data(), outR.data(), 64);
        // The buffers still hold 300 samples from the earlier run; cut to 64, they contain only
        // the new output.
        outL.resize(64);
        outR.resize(64);
        EXPECT_TRUE(allFinite(outL) && allFinite(outR));
      }
    }
  }
}

// A block that leaves a filter non-finite (an input beyond the 32-bit range
// once the output gain is applied, or a state broken by hand) silences the
// running state of the active steps, so that the next block is finite again.
TEST_P(BlockKernel, ABlockLeavingAFilterNonFiniteSilencesTheRunningState) {
  const struct {
    const char* name;
    std::function<void(cascade&, std::vector<float>&)> spoil;
  } cases[] = {
      {"the largest float at +3 dB output",
       [](cascade& c, std::vector<float>& in) {
         // +3 dB is a factor of about 1.41, so the largest float is finite as input but overflows
         // to infinity once the gain is applied. A check of the input samples alone would not
         // catch it.
         c.output = static_cast<float>(std::pow(10.0, 3.0 / 20));
         std::fill(in.begin(), in.end(), std::numeric_limits<float>::max());
       }},
      {"a filter state set to infinity",
       [](cascade& c, std::vector<float>&) {
         // One side of the last active step is broken, yet the loop below expects the state of
         // every active step to be cleared.
         editStage(c, c.count - 1, 1, [](crossStage& s) { s.shelf.d1 = std::numeric_limits<double>::infinity(); });
       }},
  };
  for (const auto& tc : cases) {
    for (int steps : {1, 8, 16}) {
      for (int n : {1, 32, 512}) {
        SCOPED_TRACE(testing::Message() << tc.name << ", " << steps << " steps, " << n << " samples");
        auto c = made(100, 100, 48000, steps);
        std::vector<float> l = noise(200, 4), r = noise(200, 5);
        // Fills rings, histories and filters so that there is something to clear. Each step delays
        // by roughly 10 samples, so 200 samples also reach the last of 16 steps.
        kernel().Run(*c, l.data(), r.data(), l.data(), r.data(), 200);
        std::vector<float> in = noise(n, 6);
        tc.spoil(*c, in);
        std::vector<float> outL(n), outR(n);
        kernel().Run(*c, in.data(), in.data(), outL.data(), outR.data(), n);
        for (int i = 0; i < kMaxSteps; ++i) {
          for (const crossStage& s : c->sides(i)) {
            // Only active steps are held to the rule; nothing is claimed about those past the
            // count.
            if (i >= steps) continue;
            ASSERT_EQ(s.shelf.d0, 0) << "step " << i;
            ASSERT_EQ(s.shelf.d1, 0) << "step " << i;
            ASSERT_EQ(s.history, (std::array<float, 4>{})) << "step " << i;
            for (float x : s.ring) ASSERT_EQ(x, 0) << "step " << i;
          }
        }
        // The gain goes back to 1 so that the next block does not overflow for the old reason.
        c->output = 1;
        const std::vector<float> clean = noise(n, 7);
        kernel().Run(*c, clean.data(), clean.data(), outL.data(), outR.data(), n);
        EXPECT_TRUE(allFinite(outL) && allFinite(outR));
      }
    }
  }
}

// Steps activated and deactivated between blocks, one or several at a time,
// so that lane blocks are partly active and new steps join rings at other
// positions; at the lowest and the highest rate.
// A run of one sample leaves its next sample's interpolation ready; every
// change to a stage in between, and every other way of running, must make
// the next run interpolate afresh.
TEST_P(BlockKernel, RunsOfOneSampleFollowEveryChangeBetweenThem) {
  auto want = made(100, 100, 48000, 16);
  auto got = std::make_unique<cascade>(*want);
  uint32_t seed = 90;
  const auto run = [&](int n) { expectSameRun(kernel(), *want, *got, n, seed); };
  const struct {
    const char* name;
    std::function<void(cascade&)> change;
  } changes[] = {
      {"nothing", [](cascade&) {}},
      {"a stage set", [](cascade& c) { editStage(c, 5, 1, [](crossStage& s) { s.history[0] = 0.75f; }); }},
      {"a ring cell set", [](cascade& c) { editStage(c, 2, 0, [](crossStage& s) { s.ring.fill(-0.5f); }); }},
      {"silence", [](cascade& c) { c.silence(); }},
      {"a sample through the reference", [](cascade& c) { c.process(0.25f, -0.5f); }},
      {"a new rate", [](cascade& c) { c.setRate(44100); }},
      {"a new geometry", [](cascade& c) {
         c.speaker = 60;
         c.listener = 200;
         c.updateGeometry();
       }},
      {"fewer steps", [](cascade& c) { c.setStages(6); }},
      {"more steps", [](cascade& c) { c.setStages(16); }},
      {"a new shelf", [](cascade& c) { c.setShelf(5000, -3); }},
  };
  for (const auto& tc : changes) {
    SCOPED_TRACE(tc.name);
    ASSERT_NO_FATAL_FAILURE(run(64));  // rings full of sound after a silence
    for (int k = 0; k < 3; ++k) ASSERT_NO_FATAL_FAILURE(run(1));
    tc.change(*want);
    tc.change(*got);
    ASSERT_NO_FATAL_FAILURE(run(1));
    ASSERT_NO_FATAL_FAILURE(run(1));
  }
  for (int n : {64, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "a block of " << n << " between runs of one");
    ASSERT_NO_FATAL_FAILURE(run(1));
    ASSERT_NO_FATAL_FAILURE(run(n));
    ASSERT_NO_FATAL_FAILURE(run(1));
  }
}

// Steps activated and deactivated between blocks, one or several at a time,
// so that lane blocks are partly active and new steps join rings at other
// positions; at the lowest and the highest rate.
TEST_P(BlockKernel, EqualsSampleBySampleProcessingWhenStepsComeAndGoBetweenBlocks) {
  for (double rate : {44100.0, 768000.0}) {
    SCOPED_TRACE(testing::Message() << rate << " Hz");
    auto want = made(77, 65, rate, 1);
    auto got = std::make_unique<cascade>(*want);
    uint32_t seed = 70;
    // The counts rise and fall by uneven amounts, among them a fall from 16 steps to 1 and rises
    // to 7 and 15 after it, and the lengths vary so that steps join at different ring positions.
    const struct {
      int steps, samples;
    } blocks[] = {{2, 37}, {3, 64}, {9, 100}, {5, 33}, {12, 256}, {16, 300}, {1, 17}, {7, 129}, {15, 64},
                  {16, 1024}, {4, 5}, {13, 512}, {16, 32}};
    for (const auto& b : blocks) {
      SCOPED_TRACE(testing::Message() << b.steps << " steps, " << b.samples << " samples");
      want->setStages(b.steps);
      got->setStages(b.steps);
      const std::vector<float> l = noise(b.samples, seed++), r = noise(b.samples, seed++);
      std::vector<float> wantL(b.samples), wantR(b.samples);
      for (int i = 0; i < b.samples; ++i) {
        const stereoSample s = want->process(l[i], r[i]);
        wantL[i] = s.left;
        wantR[i] = s.right;
      }
      std::vector<float> gotL = l, gotR = r;
      kernel().Run(*got, gotL.data(), gotR.data(), gotL.data(), gotR.data(), b.samples);
      ASSERT_EQ(gotL, wantL);
      ASSERT_EQ(gotR, wantR);
      ASSERT_TRUE(sameState(*want, *got));
    }
  }
}

TEST_P(BlockKernel, AnEmptyBlockChangesNothing) {
  auto c = made(100, 100, 48000, 16);
  const auto before = std::make_unique<cascade>(*c);
  // One float serves as input and output of both channels, so a write to either output would
  // change it from 1.
  float x = 1;
  kernel().Run(*c, &x, &x, &x, &x, 0);
  EXPECT_EQ(x, 1);
  EXPECT_TRUE(sameState(*before, *c));
}

// Without an instantiation the TEST_P bodies above would be compiled but not run.
PELMOR_KERNEL_TESTS(BlockKernel, blockKernels());

TEST(BlockKernels, TheBestSupportedKernelIsChosen) {
  const blockKernel& best = bestBlockKernel();
  EXPECT_TRUE(pelmor::cpu::Supports(best.SIMDLevel));
  // Levels are compared in order, so no kernel that can run here may rank above the chosen one.
  for (const blockKernel& k : pelmor::cpu::Runnable(blockKernels())) EXPECT_GE(best.SIMDLevel, k.SIMDLevel) << k.Name;
  EXPECT_EQ(blockKernels().front().Name, "sse2");
}

}  // namespace
}  // namespace auralind
