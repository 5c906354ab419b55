// The simulation with impulse responses made here: the room alone, a
// symmetric canceller, and the same canceller with the wrong delay.
#include "tools/measure/separation.h"

#include "tools/measure/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pelmor::measure {
namespace {

constexpr double kRate = 48000;

// A one-step canceller: each output gets the other input inverted, scaled
// by `gain` and delayed by `delay` samples (rounded to whole samples).
ImpulseResponses OneStep(double gain, int delay) {
  ImpulseResponses r = Identity(kRate);
  for (int o = 0; o < 2; ++o) {
    // Padding all four to delay + 1 samples keeps their lengths equal, which the combined way
    // through Spectra needs. OneStep(0.7, 12) gives 13 taps each: 1 at tap 0 on the direct paths,
    // -0.7 at tap 12 on the crossed ones.
    r.h[o][o].resize(delay + 1, 0.0f);
    r.h[o][1 - o].assign(delay + 1, 0.0f);
    r.h[o][1 - o][delay] = static_cast<float>(-gain);
  }
  return r;
}

TEST(Spectrum, ADelayedImpulseHasUnitGainAndALinearPhase) {
  std::vector<float> h(1000, 0.0f);
  h[700] = 1.0f;
  for (double hz : {100.0, 1234.5, 15000.0}) {
    const std::complex<double> s = Spectrum(h, kRate, hz);
    EXPECT_NEAR(std::abs(s), 1.0, 1e-12) << hz;
    // Phases are compared modulo a full turn, as std::arg stays within -pi to pi while 700 samples
    // at 100 Hz already make 1.46 turns: -9.16 rad wanted against -2.88 from arg, a difference of
    // one whole turn, which remainder takes to 0.
    const double want = -2 * std::numbers::pi * hz * 700 / kRate;
    EXPECT_NEAR(std::remainder(std::arg(s) - want, 2 * std::numbers::pi), 0.0, 1e-9) << hz;
  }
}

TEST(Spectrum, TheFourAtOnceAreEachExactlyItsOwn) {
  ImpulseResponses ir = OneStep(0.7, 12);
  for (auto& row : ir.h) {
    for (std::vector<float>& h : row) {
      h.resize(700);
      for (size_t n = 13; n < h.size(); ++n) h[n] = 0.3f * std::sin(0.01f * static_cast<float>(n * n)) / (1.0f + n);
    }
  }
  const std::vector<double> hz = {20, 100.5, 1234.5, 4000, 15000, 23999, 300, 301, 302, 303, 304, 305, 306, 307,
                                  308, 309, 310, 311};
  const auto all = Spectra(ir, hz);
  for (size_t f = 0; f < hz.size(); ++f) {
    for (int o = 0; o < 2; ++o) {
      // No tolerance is given: computing the four together must round just as computing each alone
      // does.
      for (int i = 0; i < 2; ++i) EXPECT_EQ(all[f][o][i], Spectrum(ir.h[o][i], kRate, hz[f])) << hz[f];
    }
  }
  // Responses of different lengths take the plain way.
  ir.h[1][0].resize(3);
  EXPECT_EQ(Spectra(ir, hz)[2][1][0], Spectrum(ir.h[1][0], kRate, hz[2]));
}

TEST(Separation, AListenerHearsAnyOffsetsAsSimulateDoes) {
  const ImpulseResponses ir = OneStep(0.8, 11);
  const Room room{150, 180};
  const Measurement m = Simulate(ir, room, 0);
  // The offsets are given out of order, and the loop looks each up through Offsets(), so it holds
  // whatever order the listener keeps them in. Each must be one that Simulate measured around 0.
  const Listener listener(room, m.bands, {5, -2, 0});
  const auto figures = listener.Figures(ir);
  ASSERT_EQ(figures.size(), 3u);
  for (size_t b = 0; b < m.bands.size(); ++b) {
    for (size_t k = 0; k < 3; ++k) {
      const BandFigures& want = m.At(listener.Offsets()[k])[b];
      EXPECT_EQ(figures[k][b].effect.left, want.effect.left);
      EXPECT_EQ(figures[k][b].room.right, want.room.right);
      EXPECT_EQ(figures[k][b].nearChange.left, want.nearChange.left);
    }
  }
}

TEST(Separation, TheNearEarChangeIsTheEffectsLevelOverTheRoomsAndItsColouringLeavesTheMeanOut) {
  // Both outputs 6 dB down: the near ear 6 dB down in every band, no colouring.
  ImpulseResponses quieter = Identity(kRate);
  for (int o = 0; o < 2; ++o) quieter.h[o][o] = {0.5f};
  const Measurement m = Simulate(quieter, Room{100, 100}, 0);
  for (const BandFigures& f : m.At(0)) {
    EXPECT_NEAR(f.nearChange.left, 20 * std::log10(0.5), 1e-9);
    EXPECT_NEAR(f.nearChange.right, 20 * std::log10(0.5), 1e-9);
  }
  for (const Sides& c : Colouring(m.At(0), m.bands, BandRange{})) {
    EXPECT_NEAR(c.left, 0, 1e-9);
    EXPECT_NEAR(c.Farthest(), 0, 1e-9);
  }
  // A canceller colours: relative to the bands that count, whose mean is 0.
  const Measurement c = Simulate(OneStep(0.9, 13), Room{100, 100}, 0);
  const BandRange range{200, 2000};
  const std::vector<Sides> colour = Colouring(c.At(0), c.bands, range);
  double sum = 0;
  int n = 0;
  for (size_t b = 0; b < c.bands.size(); ++b) {
    if (!range.Contains(c.bands[b])) continue;
    sum += colour[b].left;
    ++n;
    // Colouring subtracts one mean per side, so differences between bands must survive it. Band 0
    // at 100 Hz lies outside the range and does not count towards the mean, yet is shifted by it
    // too.
    EXPECT_NEAR(colour[b].left - colour[0].left, c.At(0)[b].nearChange.left - c.At(0)[0].nearChange.left, 1e-9);
  }
  EXPECT_EQ(n, 11);
  EXPECT_NEAR(sum, 0, 1e-9);
  // Farthest picks the larger magnitude and keeps its sign: -4 beats 3, and 3 beats -2.
  EXPECT_EQ((Sides{-4, 3}.Farthest()), -4);
  EXPECT_EQ((Sides{-2, 3}.Farthest()), 3);
}

TEST(Separation, TheOutputsPeakWhereTheCancellingSignalAddsToTheDirectOne) {
  const OutputPeak none = PeakGain(Identity(kRate));
  EXPECT_NEAR(none.db, 0, 1e-9);
  // The other input, inverted and low-passed (two taps), adds most at the
  // lowest frequency: 1 + 0.7.
  ImpulseResponses lowpassed = OneStep(0.35, 12);
  // Two taps of -0.35 at samples 12 and 13 sum to -0.7 at low frequencies and cancel towards 24
  // kHz. The two inputs can arrive in the phases that add up, so the peak is the sum of
  // magnitudes, 1.7 or 4.61 dB. The direct responses are padded to 14 taps to match.
  for (int o = 0; o < 2; ++o) {
    lowpassed.h[o][o].resize(14, 0.0f);
    lowpassed.h[o][1 - o].push_back(-0.35f);
  }
  const OutputPeak one = PeakGain(lowpassed);
  EXPECT_NEAR(one.db, 20 * std::log10(1.7), 0.01);
  EXPECT_NEAR(one.hz, 20, 0.5);
}

TEST(Separation, WithoutTheEffectItIsTheRoomsOwnCrosstalk) {
  const Measurement m = Simulate(Identity(kRate), Room{100, 100}, 0);
  ASSERT_EQ(m.bands.size(), 23u);
  ASSERT_EQ(m.offsets, (std::vector<double>{-10, -5, -2, 0, 2, 5, 10}));
  for (const std::vector<BandFigures>& row : m.figures) {
    for (const BandFigures& f : row) {
      EXPECT_DOUBLE_EQ(f.effect.left, f.room.left);
      EXPECT_DOUBLE_EQ(f.effect.right, f.room.right);
    }
  }
  // Loudspeakers at +/-30 degrees: hardly any shadow at 100 Hz, and at 16 kHz
  // close to the shadow filter's limit alpha(120 deg) / alpha(60 deg) = -13.6 dB,
  // less the far ear's longer path.
  const std::vector<BandFigures>& centre = m.At(0);
  EXPECT_NEAR(centre.front().room.left, -0.8, 0.3);
  EXPECT_NEAR(centre.back().room.left, 20 * std::log10(0.2814 / 1.3436) - 0.4, 0.4);
  for (size_t b = 0; b + 1 < centre.size(); ++b) EXPECT_GT(centre[b].room.left, centre[b + 1].room.left) << b;
}

TEST(Separation, ASymmetricSetupGivesMirroredResults) {
  const Measurement m = Simulate(OneStep(0.7, 12), Room{100, 100}, 0);
  const std::vector<BandFigures>& centre = m.At(0);
  for (size_t b = 0; b < m.bands.size(); ++b) {
    EXPECT_NEAR(centre[b].effect.left, centre[b].effect.right, 1e-9) << m.bands[b].label;
    EXPECT_NEAR(centre[b].room.left, centre[b].room.right, 1e-9) << m.bands[b].label;
  }
  // Moving right by a step instead of left swaps the ears, so each left figure is held against the
  // right one at the opposite offset.
  for (double step : {2.0, 5.0, 10.0}) {
    const std::vector<BandFigures>& right = m.At(step);
    const std::vector<BandFigures>& left = m.At(-step);
    for (size_t b = 0; b < m.bands.size(); ++b) {
      EXPECT_NEAR(right[b].effect.left, left[b].effect.right, 1e-9) << step << " cm, " << m.bands[b].label;
      EXPECT_NEAR(right[b].room.right, left[b].room.left, 1e-9) << step << " cm, " << m.bands[b].label;
    }
    // Moving towards a loudspeaker changes the two sides differently.
    EXPECT_NE(right[5].effect.left, right[5].effect.right);
  }
}

TEST(Separation, TheRightDelayCancelsAndAWrongOneDoesNot) {
  // The head's path difference for +/-30 degrees at 1 m is about 12.6 samples at 48 kHz.
  const Measurement right = Simulate(OneStep(0.9, 13), Room{100, 100}, 0);
  // 5 samples is 8 short of the fitting 13, a twelfth of a period or 30 degrees at 500 Hz, enough
  // to leave a residue even at these long wavelengths.
  const Measurement wrong = Simulate(OneStep(0.9, 5), Room{100, 100}, 0);
  for (size_t b = 0; b < right.bands.size() && right.bands[b].nominal <= 500; ++b) {
    EXPECT_LT(right.At(0)[b].effect.left, right.At(0)[b].room.left - 6) << right.bands[b].label;
    EXPECT_LT(right.At(0)[b].effect.left, wrong.At(0)[b].effect.left - 3) << right.bands[b].label;
  }
}

TEST(Separation, TheWorstOfAnOffsetIsTheWorseSideOfBothDirections) {
  const Measurement m = Simulate(OneStep(0.7, 12), Room{120, 150}, 3);
  EXPECT_EQ(m.offsets, (std::vector<double>{-7, -2, 1, 3, 5, 8, 13}));
  // WorstEffect takes the central offset and a step: 3 - 5 and 3 + 5 give the rows at -2 and 8,
  // and the largest of their four side levels is the worst.
  const std::vector<double> worst = m.WorstEffect(3, 5);
  for (size_t b = 0; b < m.bands.size(); ++b) {
    const double want = std::max({m.At(-2)[b].effect.left, m.At(-2)[b].effect.right, m.At(8)[b].effect.left,
                                  m.At(8)[b].effect.right});
    EXPECT_DOUBLE_EQ(worst[b], want);
  }
}

TEST(Verdict, NamesTheBestBandTheRunAroundItAndTheWorstLoss) {
  const Measurement right = Simulate(OneStep(0.9, 13), Room{100, 100}, 0);
  const Verdict v = Summarise(right, 0);
  const std::vector<BandFigures>& c = right.At(0);
  for (size_t b = 0; b < c.size(); ++b) {
    // A positive gain means less crosstalk with the effect than without. worstLoss counts a loss
    // as positive, hence the sign flip in the lower bound.
    const double gain = c[b].room.Worse() - c[b].effect.Worse();
    EXPECT_LE(gain, v.bestGain + 1e-12);
    EXPECT_GE(gain, -v.worstLoss - 1e-12);
    // The run includes both its ends, and each band in it must reach kClearGain.
    if (b >= v.from && b <= v.to) {
      EXPECT_GE(gain, kClearGain) << right.bands[b].label;
    }
  }
  EXPECT_EQ(v.from, 0u);
  // The second line, about the loss, appears only once the loss is as large as a gain that would
  // count as clear.
  ASSERT_EQ(VerdictLines(right, v).size(), v.worstLoss >= kClearGain ? 2u : 1u);
  EXPECT_EQ(VerdictLines(right, v)[0].rfind("The effect gains up to ", 0), 0u);
  const Measurement none = Simulate(Identity(kRate), Room{100, 100}, 0);
  // Identity leaves the gain at 0 in each band, below kClearGain, so this one line replaces the
  // usual verdict.
  EXPECT_EQ(VerdictLines(none, Summarise(none, 0)),
            std::vector<std::string>{"The effect adds no clear separation here (at most 0.0 dB)."});
}

}  // namespace
}  // namespace pelmor::measure
