/*
 * Pins down the cascade sample by sample: the delay derived from the distances, the shelf
 * coefficients, the ring of each stage and the way the steps add up to two outputs. A typical test
 * builds a cascade, runs noise through it so that rings and filters hold signal, changes one
 * setting and compares the stages with a snapshot taken before. Other expected values come from
 * formulas worked out in the test or from copies of the stages run beside the cascade. The final
 * test ties block processing to the per-sample path.
 */
#include "auralind/cascade/cascade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "dsp/design/shelf.h"

namespace auralind {
namespace {

using pelmor::dsp::biquad::Coefficients;
using pelmor::dsp::biquad::kPassThrough;

// Declared here because the definition stands near the end, in a second unnamed namespace block;
// within one source file both blocks are the same namespace.
bool sameStages(const cascade& a, const cascade& b);

// init comes first because it sets the defaults, 8 steps and 44100 Hz among them, and would undo
// anything set earlier. The two distances are plain fields and change the delay only through
// updateGeometry.
cascade made(float speaker, float listener, double rate = 44100, int steps = 8) {
  cascade c;
  c.init();
  c.setRate(rate);
  c.speaker = speaker;
  c.listener = listener;
  c.updateGeometry();
  c.setStages(steps);
  return c;
}

std::vector<float> noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<float> v(n);
  for (float& x : v) x = u(rng);
  return v;
}

// Drops the output: the call is made for the signal it leaves in rings and filters. The right
// channel uses seed + 1, so the channels differ.
void run(cascade& c, size_t n, uint32_t seed) {
  const std::vector<float> l = noise(n, seed), r = noise(n, seed + 1);
  for (size_t i = 0; i < n; ++i) c.process(l[i], r[i]);
}

// Input-to-output delay of a stage in samples, from the centroid of its
// impulse response with a pass-through shelf (Catmull-Rom keeps the first
// moment, so this is the delay itself).
double measuredDelay(crossStage s) {
  // The stage came in by value, so clearing it leaves the caller's cascade untouched.
  s.shelf = {};
  s.ring.fill(0);
  s.history.fill(0);
  double moment = 0, area = 0;
  // Twice the ring size outlasts the longest possible delay, so the whole response is summed.
  for (int i = 0; i < 2 * kRingSize; ++i) {
    // The stage inverts, so an impulse of -1 comes out positive.
    const double y = s.process(i == 0 ? -1.0f : 0.0f, 1.0f);
    moment += i * y;
    area += y;
  }
  // This is the mean output time weighted by level: 0.75 at sample 9 and 0.25 at sample 10 would
  // give 9.25.
  return moment / area;
}

TEST(Cascade, InitGivesTheDefaultProgramsSettings) {
  cascade c;
  c.init();
  EXPECT_EQ(c.rate, 44100);
  EXPECT_EQ(c.count, 8);
  EXPECT_EQ(c.speaker, 100);
  EXPECT_EQ(c.listener, 100);
  // The levels are held as linear factors: -6 dB is 10^(-6/20) = 10^-0.3, about 0.501, and -3 dB
  // for the output is 10^-0.15, about 0.708.
  EXPECT_EQ(c.attenuation, static_cast<float>(std::pow(10.0, -0.3)));
  EXPECT_EQ(c.output, static_cast<float>(std::pow(10.0, -0.15)));
  EXPECT_EQ(c.frequency, 1400);
  EXPECT_EQ(c.gain, -10);
  const Coefficients k = cascade::shelfCoefficients(1400, -10, 44100);
  for (int i = 0; i < 8; ++i) {
    for (const crossStage& s : c.sides(i)) {
      EXPECT_TRUE(s.shelfConfigured);
      EXPECT_EQ(s.shelf.coeffs, k);
      EXPECT_EQ(s.rate, 44100);
      EXPECT_EQ(s.size, 10);
    }
  }
}

TEST(Cascade, GeometryGivesTheDelayOfTheEarDistances) {
  const struct {
    const char* name;
    float speaker, listener;
    double seconds, D;
    int size;
    double fractional, stageDelay;
  } cases[] = {
      {"100 cm / 100 cm", 100, 100, 2.35e-4, 10.347, 10, 0.347, 9.347},
      {"program 1: 77 cm / 65 cm", 77, 65, 2.77e-4, 12.227, 12, 0.227, 11.227},
      {"1 cm / 500 cm", 1, 500, 4.70e-7, 0.0207, 0, 0.0207, 1.0207},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    const cascade c = made(tc.speaker, tc.listener);
    EXPECT_NEAR(c.delaySeconds(), tc.seconds, tc.seconds * 5e-3);
    for (int i = 0; i < c.count; ++i) {
      for (const crossStage& s : c.sides(i)) {
        EXPECT_EQ(s.seconds, c.delaySeconds());
        EXPECT_EQ(s.size, tc.size);
        // The subtraction is done in double and only the result rounded to float; exact equality
        // depends on this order.
        EXPECT_EQ(s.fractional, static_cast<float>(44100 * s.seconds - tc.size));
        EXPECT_NEAR(s.fractional, tc.fractional, 2e-3);
      }
    }
    // The delay heard is max(size - 1, 1) + fractional. Size 12 with 0.227 gives 11.227, but size
    // 0 with 0.0207 gives 1.0207, as a stage cannot answer in under one sample.
    EXPECT_NEAR(measuredDelay(c.stage(0, 0)), tc.stageDelay, 2e-3);
  }
  // Half the loudspeaker angle is 30° at 100/100: near = √(64 + L² − 16L·sin 30°).
  const double nearEar = std::sqrt(64.0 + 10000 - 800), farEar = std::sqrt(64.0 + 10000 + 800);
  EXPECT_NEAR(made(100, 100).delaySeconds(), 2.94e-5 * (farEar - nearEar), 1e-9);
}

TEST(Cascade, LoudspeakersTwiceTheListenerDistanceApartGiveSixteenCentimetres) {
  // The sine of half the angle is 1 here, so the ear distances become L - 8 and L + 8 and their
  // difference no longer depends on L. At 8 cm the near distance is exactly 0, the edge of the
  // valid range.
  for (float L : {8.0f, 50.0f, 100.0f, 250.0f}) {
    SCOPED_TRACE(L);
    EXPECT_NEAR(made(2 * L, L).delaySeconds(), 16 * 2.94e-5, 1e-9);  // near = L - 8, far = L + 8
  }
}

TEST(Cascade, GeometryOutsideTheInvariantKeepsTheDelayInsideTheRing) {
  // Half of 100 cm is more than 10 cm, so no angle fits: the sine would be 5 and the near term 64
  // + 100 - 800 = -636 has no real root. A distance of 0 would divide by zero. The delay must come
  // out as 0 in both cases, since a NaN would make the ring length meaningless.
  for (float listener : {10.0f, 0.0f}) {
    cascade c = made(100, listener);
    for (const crossStage& s : c.sides(0)) {
      EXPECT_EQ(s.size, 0);
      EXPECT_EQ(s.fractional, 0);
    }
    run(c, 100, 1);
  }
  cascade c = made(100, 100, 768000);
  crossStage far = c.stage(0, 0);
  // One second is 768000 samples at this rate, so deriveDelay has to cap the size to stay within
  // the ring.
  far.seconds = 1;  // far beyond any geometry
  far.deriveDelay();
  EXPECT_LT(far.size, kRingSize);
  c.setStage(0, 0, far);
  // Two ring lengths of input make the position wrap at the capped size.
  run(c, 2 * kRingSize, 2);
}

// The cascade's outputs rebuilt from copies of its stages: step i side 0
// cancels the right-hand feed into the left output, side 1 the left feed.
TEST(Cascade, OutputsAreTheDirectSignalPlusAlternatingCancellationTerms) {
  for (int steps : {1, 2, 5, 16}) {
    SCOPED_TRACE(steps);
    cascade c = made(77, 65, 44100, steps);
    run(c, 300, 3);
    // Taken after 300 samples, so the copies start with the same filled rings and filters as the
    // cascade.
    std::array<std::array<crossStage, 2>, kMaxSteps> copy = c.stages();
    const float g = c.output, att = c.attenuation;
    const std::vector<float> l = noise(500, 10), r = noise(500, 11);
    for (size_t n = 0; n < l.size(); ++n) {
      const stereoSample got = c.process(l[n], r[n]);
      float wantL = g * l[n], wantR = g * r[n];
      if (steps == 1) {
        // outL = g·left + stage(g·right), outR = g·right + stage(g·left).
        wantL = g * l[n] + copy[0][0].process(g * r[n], att);
        wantR = g * r[n] + copy[0][1].process(g * l[n], att);
      } else {
        float feedL = g * l[n], feedR = g * r[n];
        for (int i = 0; i < steps; ++i) {
          // Both stages read the old feeds before either is replaced. The output of side 0 then
          // becomes the next left feed, which the next step's side 1 takes, so the signal changes
          // ears at each step.
          const float a = copy[i][0].process(feedR, att), b = copy[i][1].process(feedL, att);
          wantL += a;
          wantR += b;
          feedL = a;
          feedR = b;
        }
      }
      // Float sums are compared exactly, so the terms above must be added in the cascade's own
      // order, direct signal first and then step by step.
      ASSERT_EQ(got.left, wantL) << n;
      ASSERT_EQ(got.right, wantR) << n;
    }
  }
}

TEST(Stage, WritesAttenuatedInvertedShelfOutputAndReadsItBackAfterTheWholeSampleDelay) {
  const struct {
    // The expected delay is max(size - 1, 1): 361 gives 360, while sizes 0, 1 and 2 all give 1.
    int size, delay;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {10, 9}, {361, 360}, {kRingSize - 1, kRingSize - 2}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.size);
    crossStage s;
    // At a rate of 1 the delay in seconds is the delay in samples, which makes the size exact and
    // the fraction 0.
    s.rate = 1;
    s.seconds = tc.size;
    s.deriveDelay();
    ASSERT_EQ(s.size, tc.size);
    ASSERT_EQ(s.fractional, 0);
    const std::vector<float> x = noise(5 * kRingSize, 4);  // wraps the ring many times
    for (size_t n = 0; n < x.size(); ++n) {
      const float got = s.process(x[n], 0.5f);
      // The stage's default shelf passes the signal through, leaving only inversion and the factor
      // 0.5. Until the delay has passed, the output is the ring's initial zeros.
      const float want = n >= static_cast<size_t>(tc.delay) ? static_cast<float>(0.5 * -double(x[n - tc.delay])) : 0;
      ASSERT_EQ(got, want) << n;
      // The position stays within the cells in use: size 10 uses 9, so it runs from 0 to 8.
      ASSERT_LT(s.pos, std::max(tc.size - 1, 1));
    }
  }
}

TEST(Stage, InterpolatesLinearSignalsAtTheFractionalDelay) {
  crossStage s;
  s.rate = 1;
  // Size 6 and fraction 0.25 delay by 5.25 samples, so sample 20 of the ramp should read 14.75.
  s.seconds = 6.25;
  s.deriveDelay();
  ASSERT_EQ(s.size, 6);
  ASSERT_EQ(s.fractional, 0.25);
  for (int n = 0; n < 100; ++n) {
    const float got = s.process(-static_cast<float>(n), 1.0f);  // the stage inverts
    // The first outputs still mix the empty ring with the start of the ramp, so checking begins
    // later.
    if (n >= 10) {
      EXPECT_NEAR(got, n - 5.25, 1e-4) << n;
    }
  }
}

TEST(Stage, ANewWholeSampleLengthClearsTheRingAndAFractionalChangeDoesNot) {
  crossStage s;
  s.rate = 1;
  s.seconds = 20.5;
  s.deriveDelay();
  for (int n = 0; n < 15; ++n) s.process(1, 1);
  // Size 20 uses 19 cells, so after 15 samples the position has not wrapped.
  ASSERT_EQ(s.pos, 15);
  const auto history = s.history;

  s.seconds = 20.75;
  s.deriveDelay();
  EXPECT_EQ(s.size, 20);
  EXPECT_EQ(s.fractional, 0.75);
  EXPECT_EQ(s.pos, 15);
  // An input of 1 is stored inverted, so a cell that still holds -1 shows that the ring was kept.
  EXPECT_EQ(s.ring[3], -1);

  s.seconds = 10.5;
  s.deriveDelay();
  EXPECT_EQ(s.size, 10);
  EXPECT_EQ(s.pos, 0);  // beyond the shorter ring
  for (float v : s.ring) EXPECT_EQ(v, 0);
  EXPECT_EQ(s.history, history);  // the history stays
}

TEST(Cascade, UnchangedDelayTimeLeavesTheRingsAlone) {
  cascade c = made(100, 100);
  run(c, 200, 5);
  const auto before = c.stages();
  // Both calls repeat the settings already in force. If they cleared the rings, the cancellation
  // would drop out for the length of the delay.
  c.updateGeometry();
  c.setStages(8);
  for (int i = 0; i < 8; ++i) {
    for (int side = 0; side < 2; ++side) EXPECT_EQ(c.stage(i, side).ring, before[i][side].ring);
  }
}

void expectFresh(const crossStage& s, const cascade& c) {
  for (float v : s.ring) ASSERT_EQ(v, 0);
  EXPECT_EQ(s.history, (std::array<float, 4>{}));
  EXPECT_EQ(s.shelf.d0, 0);
  EXPECT_EQ(s.shelf.d1, 0);
  EXPECT_EQ(s.pos, 0);
  EXPECT_EQ(s.rate, c.rate);
  EXPECT_EQ(s.seconds, c.delaySeconds());
  // Step 0 has been active throughout, so its length and fraction are the reference for a step
  // that has just joined.
  EXPECT_EQ(s.size, c.stage(0, 0).size);
  EXPECT_EQ(s.fractional, c.stage(0, 0).fractional);
  // The cascade's current shelf, not a pass-through.
  EXPECT_TRUE(s.shelfConfigured);
  EXPECT_EQ(s.shelf.coeffs, cascade::shelfCoefficients(c.frequency, c.gain, c.rate));
  EXPECT_NE(s.shelf.coeffs, kPassThrough);
}

TEST(Cascade, StepsThatBecomeActiveAgainStartFromSilenceWithTheCurrentShelf) {
  cascade c = made(100, 100);
  c.setShelf(2000, -6);  // not the default shelf
  run(c, 500, 6);
  const auto at8 = c.stages();

  c.setStages(4);
  for (int i = 0; i < 8; ++i) {  // active steps keep everything; inactive ones keep their contents
    for (int side = 0; side < 2; ++side) EXPECT_EQ(c.stage(i, side).ring, at8[i][side].ring);
  }
  // The first four steps run on while steps 4 to 7 stand still, so the contents those kept are 100
  // samples out of date and must not be heard when they return.
  run(c, 100, 7);
  const auto at4 = c.stages();

  c.setStages(8);
  for (int i = 0; i < 4; ++i) {
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(c.stage(i, side).ring, at4[i][side].ring);
      EXPECT_EQ(c.stage(i, side).shelf.d0, at4[i][side].shelf.d0);
    }
  }
  for (int i = 4; i < 8; ++i) {
    SCOPED_TRACE(i);
    for (const crossStage& s : c.sides(i)) expectFresh(s, c);
  }
}

TEST(Cascade, ShelfFrequencyIsKeptBelowNyquistAndQFollowsTheFrequency) {
  // Q = 0.5 / sinh(√((1 + cos w) / 2) · 1.65 ln 2 · w / sin w).
  const double w = 2 * 3.141592653589793 * 1400 / 44100;
  const double q = 0.5 / std::sinh(std::sqrt((1 + std::cos(w)) / 2) * 1.65 * std::log(2.0) * w / std::sin(w));
  EXPECT_NEAR(q, 0.354, 5e-4);
  const Coefficients k = cascade::shelfCoefficients(1400, -10, 44100);
  const Coefficients want = pelmor::dsp::design::HighShelf(1400, -10, q, 44100);
  EXPECT_NEAR(k.B0, want.B0, 1e-12);
  EXPECT_NEAR(k.A1, want.A1, 1e-12);
  EXPECT_NEAR(k.A2, want.A2, 1e-12);

  // 30000 Hz lies above half the rate, so it is held at 0.4999 × 44100, about 22045.6 Hz, and must
  // give the very same coefficients as that frequency.
  EXPECT_EQ(cascade::shelfCoefficients(30000, -10, 44100), cascade::shelfCoefficients(0.4999 * 44100, -10, 44100));
  EXPECT_NE(cascade::shelfCoefficients(30000, -10, 44100), kPassThrough);
  const Coefficients flat = cascade::shelfCoefficients(1400, 0, 44100);
  EXPECT_EQ(flat.B1, flat.A1);
  // A frequency or rate of 0 would divide by zero in the formula, so the result is a pass-through.
  EXPECT_EQ(cascade::shelfCoefficients(0, -10, 44100), kPassThrough);
  EXPECT_EQ(cascade::shelfCoefficients(1400, -10, 0), kPassThrough);
}

TEST(Cascade, SetShelfReplacesCoefficientsAndKeepsFilterState) {
  cascade c = made(100, 100);
  run(c, 100, 8);
  // Taken before the change: the filter memory has to survive new coefficients, or the running
  // signal would jump.
  const double d0 = c.stage(3, 1).shelf.d0;
  c.setShelf(900, 2);
  EXPECT_EQ(c.frequency, 900);
  EXPECT_EQ(c.gain, 2);
  EXPECT_EQ(c.stage(3, 1).shelf.coeffs, cascade::shelfCoefficients(900, 2, 44100));
  EXPECT_EQ(c.stage(3, 1).shelf.d0, d0);
}

// The cascade runs at the host's rate: the delay time stays, the delay in
// samples and the shelf follow the rate.
TEST(Cascade, SetRateRederivesDelaysAndShelvesOfActiveStages) {
  cascade c = made(100, 100);
  run(c, 300, 9);
  const double seconds = c.delaySeconds();
  const double d0 = c.stage(2, 0).shelf.d0;

  c.setRate(48000);
  EXPECT_EQ(c.rate, 48000);
  for (int i = 0; i < c.count; ++i) {
    for (const crossStage& s : c.sides(i)) {
      EXPECT_EQ(s.rate, 48000);
      EXPECT_EQ(s.seconds, seconds);
      EXPECT_EQ(s.size, static_cast<int>(48000 * seconds));  // 11, not the 10 of 44.1 kHz
      EXPECT_EQ(s.fractional, static_cast<float>(48000 * seconds - s.size));
      EXPECT_EQ(s.shelf.coeffs, cascade::shelfCoefficients(1400, -10, 48000));
      for (float v : s.ring) ASSERT_EQ(v, 0);  // 10 → 11 samples: cleared
    }
  }
  // The ring was cleared because its length changed, yet the filter memory stays.
  EXPECT_EQ(c.stage(2, 0).shelf.d0, d0);
  EXPECT_NEAR((c.stage(0, 0).size + c.stage(0, 0).fractional) / 48000, seconds, 1e-9);

  // A rate change that keeps the whole-sample length keeps the rings.
  run(c, 300, 10);
  const auto before = c.stages();
  // The delay is about 11.263 samples at 48000 Hz and 11.265 at 48010 Hz, so only the fraction
  // moves and the rings stay valid.
  c.setRate(48010);
  EXPECT_EQ(c.stage(0, 0).size, before[0][0].size);
  EXPECT_NE(c.stage(0, 0).fractional, before[0][0].fractional);
  EXPECT_EQ(c.stage(0, 0).ring, before[0][0].ring);

  // The same rate again changes nothing.
  const auto same = c.stages();
  c.setRate(48010);
  EXPECT_EQ(c.stage(5, 1).fractional, same[5][1].fractional);
  EXPECT_EQ(c.stage(5, 1).shelf.coeffs, same[5][1].shelf.coeffs);
}

TEST(Cascade, StepsAddedAfterARateChangeRunAtThatRate) {
  cascade c;
  c.init();
  c.setRate(96000);
  // Steps 8 to 15 were inactive when the rate changed, so they have to pick it up as they join.
  // The delay is about 22.5 samples at 96000 Hz, hence size 22.
  c.setStages(16);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    for (const crossStage& s : c.sides(i)) {
      EXPECT_EQ(s.rate, 96000);
      EXPECT_EQ(s.size, static_cast<int>(96000 * c.delaySeconds()));
      EXPECT_EQ(s.shelf.coeffs, cascade::shelfCoefficients(1400, -10, 96000));
    }
  }
  c.setShelf(3000, -3);
  EXPECT_EQ(c.stage(15, 0).shelf.coeffs, cascade::shelfCoefficients(3000, -3, 96000));
  EXPECT_EQ(c.stage(0, 1).shelf.coeffs, cascade::shelfCoefficients(3000, -3, 96000));
}

// Sample by sample too, a non-finite input sample is silence, bit for bit.
TEST(Cascade, NonFiniteInputSamplesCountAsSilence) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf}) {
    SCOPED_TRACE(bad);
    cascade got = made(77, 65, 48000, 8), want = got;
    const std::vector<float> l = noise(200, 1), r = noise(200, 2);
    for (size_t n = 0; n < l.size(); ++n) {
      // The left channel is hit at samples 7, 57, 107 and 157, the right only at 7 and 107, so
      // both channels bad together and the left bad alone occur.
      const bool spoilt = n % 50 == 7;
      const stereoSample a = got.process(spoilt ? bad : l[n], n % 100 == 7 ? bad : r[n]);
      const stereoSample b = want.process(spoilt ? 0.0f : l[n], n % 100 == 7 ? 0.0f : r[n]);
      ASSERT_EQ(a.left, b.left) << n;
      ASSERT_EQ(a.right, b.right) << n;
    }
    EXPECT_TRUE(sameStages(got, want));
  }
}

// The block kernels run the lanes of a lane block together when they write
// one ring row: steps that become active, at whatever position the others
// are, and stages whose length changes join the row of the block's other
// active lanes.
TEST(Cascade, StagesThatStartAfreshJoinTheRingRowOfTheirLaneBlock) {
  cascade c = made(100, 100, 48000, 3);
  const auto expectOneRow = [&c]() {
    for (int b = 0; b < kLaneBlocks; ++b) {
      const laneBlock& k = c.lanes[b];
      // Each step takes two lanes. For a lane block past the last active step the difference is
      // negative, and the clamp to 0 skips the loop.
      const int lanes = std::clamp(2 * (c.count - kBlockSteps * b), 0, kBlockLanes);
      // A stage that starts afresh has position 0 while older lanes stand elsewhere, so the rows
      // behind the positions must agree, not the positions themselves.
      for (int l = 1; l < lanes; ++l) EXPECT_EQ(k.row(l, k.pos[l]), k.row(0, k.pos[0])) << "block " << b << " lane " << l;
    }
  };
  for (int steps : {4, 6, 9, 16, 2, 11, 16}) {
    SCOPED_TRACE(steps);
    // The varying run length moves the position before steps join, so that joining at row 0 would
    // not pass by luck.
    run(c, 7 + steps, steps);
    c.setStages(steps);
    expectOneRow();
  }
  run(c, 13, 40);
  const stageArray before = c.stages();
  c.speaker = 60;  // another length for every stage
  c.updateGeometry();
  expectOneRow();
  c.setRate(96000);
  expectOneRow();
  run(c, 5, 41);
  // Confirms that the lengths did change: about 11.3 samples before, and about 13.5 for 60 cm at
  // 96000 Hz, so 11 against 13.
  for (int i = 0; i < c.count; ++i) EXPECT_NE(c.stage(i, 0).size, before[i][0].size);
}

TEST(Cascade, StepCountIsKeptBetweenOneAndSixteen) {
  cascade c;
  c.init();
  c.setStages(0);
  EXPECT_EQ(c.count, 1);
  c.setStages(40);
  EXPECT_EQ(c.count, kMaxSteps);
  // Running after the clamp uses all 16 steps, the most the stage array holds.
  run(c, 50, 12);
}

}  // namespace
}  // namespace auralind

namespace auralind {
namespace {

// Compares what processing changes: rings, histories, positions and filter memory, not lengths or
// coefficients. The comparison is by value, so a NaN in either cascade counts as a difference.
bool sameStages(const cascade& a, const cascade& b) {
  for (int i = 0; i < kMaxSteps; ++i) {
    for (int side = 0; side < 2; ++side) {
      const crossStage &x = a.stage(i, side), &y = b.stage(i, side);
      if (x.ring != y.ring || x.history != y.history || x.pos != y.pos || x.shelf.d0 != y.shelf.d0 ||
          x.shelf.d1 != y.shelf.d1) {
        return false;
      }
    }
  }
  return true;
}

// Blocks run step by step give exactly the samples and the state of running
// process sample by sample, also in place and across chunk boundaries.
TEST(Cascade, BlockProcessingEqualsSampleBySampleProcessing) {
  // The delays range from almost nothing at 1 cm / 500 cm to about 361 samples for 200 cm / 100 cm
  // at 768000 Hz, where the path difference is 16 cm.
  const struct {
    float speaker, listener;
    int steps;
    double rate;
  } cases[] = {{100, 100, 8, 44100}, {77, 65, 1, 48000}, {1, 500, 16, 44100}, {200, 100, 16, 768000}, {30, 20, 7, 96000}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.speaker << "/" << tc.listener << " steps " << tc.steps);
    cascade bySample = made(tc.speaker, tc.listener, tc.rate, tc.steps);
    cascade byBlock = bySample;
    uint32_t seed = 20;
    // Lengths of 63, 64 and 65 lie on both sides of a multiple of 64, and the state carries from
    // each length into the next.
    for (int n : {1, 63, 64, 65, 200, 3, 500}) {
      const std::vector<float> l = noise(n, seed++), r = noise(n, seed++);
      std::vector<float> wantL(n), wantR(n);
      for (int k = 0; k < n; ++k) {
        const stereoSample s = bySample.process(l[k], r[k]);
        wantL[k] = s.left;
        wantR[k] = s.right;
      }
      std::vector<float> gotL = l, gotR = r;  // in place
      byBlock.processBlock(gotL.data(), gotR.data(), gotL.data(), gotR.data(), n);
      ASSERT_EQ(gotL, wantL) << n;
      ASSERT_EQ(gotR, wantR) << n;
      ASSERT_TRUE(sameStages(byBlock, bySample)) << n;
    }
  }
}

}  // namespace
}  // namespace auralind
