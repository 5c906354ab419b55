/*
 * Checks three steps of shelf design: turning a frequency into radians per sample, dividing raw
 * biquad coefficients by a0, and building a complete high shelf. Shelves are judged by evaluating
 * the transfer function of the returned coefficients at chosen frequencies, so the gain is tested
 * and not a stored list of numbers. Refused input must also give a defined result, w0 of 0 or the
 * pass-through.
 */
#include "dsp/design/shelf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace pelmor::dsp::design {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NormalizedW0, AcceptsOnlyFrequenciesStrictlyBetweenZeroAndNyquist) {
  const struct {
    double freq, rate;
    bool ok;
  } cases[] = {
      {1000, 48000, true},      {23999.9, 48000, true}, {1e-9, 44100, true},  {24000, 48000, false},
      {30000, 48000, false},    {0, 48000, false},      {-1, 48000, false},   {kNaN, 48000, false},
      {kInf, 48000, false},     {1000, 0, false},       {1000, -1, false},    {1000, kInf, false},
      {1000, kNaN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freq << " Hz at " << c.rate);
    const W0 w = normalizedW0(c.freq, c.rate);
    EXPECT_EQ(w.ok, c.ok);
    // The comparison is exact, so regrouping this product can change the last bit and fail the
    // test.
    EXPECT_EQ(w.w0, c.ok ? c.freq * 2 * std::numbers::pi / c.rate : 0.0);
  }
}

TEST(NormalizeBiquadOK, DividesByA0OrFallsBackToThePassThrough) {
  const Normalized n = normalizeBiquadOK(2, 4, 6, 2, 1, -8);
  EXPECT_TRUE(n.ok);
  // The a0 of 2 divides the other five: 2, 4, 6, 1, -8 become 1, 2, 3, 0.5, -4.
  EXPECT_EQ(n.coeffs, (biquad::Coefficients{1, 2, 3, 0.5, -4}));
  // Finite input can fail too: 1e308 / 1e-10 would be 1e318, beyond the largest double.
  const struct {
    const char* name;
    double b0, b1, b2, a0, a1, a2;
  } bad[] = {
      {"a0 zero", 1, 1, 1, 0, 1, 1},       {"a0 NaN", 1, 1, 1, kNaN, 1, 1},
      {"a0 infinite", 1, 1, 1, kInf, 1, 1}, {"quotient overflows", 1e308, 1, 1, 1e-10, 1, 1},
      {"b1 NaN", 1, kNaN, 1, 1, 1, 1},      {"a2 infinite", 1, 1, 1, 1, 1, kInf},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    const Normalized r = normalizeBiquadOK(c.b0, c.b1, c.b2, c.a0, c.a1, c.a2);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.coeffs, biquad::kPassThrough);
  }
}

// Evaluates the transfer function at z = e^(jw). The leading 1.0 in the denominator is a0 after
// normalisation.
std::complex<double> response(const biquad::Coefficients& c, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
  return (c.B0 + c.B1 * z1 + c.B2 * z2) / (1.0 + c.A1 * z1 + c.A2 * z2);
}

TEST(HighShelf, HasUnityGainAtDcTheFullGainAtNyquistAndHalfTheGainAtItsFrequency) {
  const struct {
    double freq, gainDB, q, rate;
  } cases[] = {{1400, -10, 0.354, 44100}, {1000, 6, 0.7071, 48000}, {8000, -20, 1.5, 96000}, {200, 3, 0.5, 768000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freq << " Hz " << c.gainDB << " dB");
    const biquad::Coefficients k = HighShelf(c.freq, c.gainDB, c.q, c.rate);
    const double w0 = c.freq * 2 * std::numbers::pi / c.rate;
    EXPECT_NEAR(std::abs(response(k, 0)), 1, 1e-9);
    // For -10 dB this is 10^-0.5, about 0.316; dividing by 40 below halves the decibels and gives
    // about 0.562.
    EXPECT_NEAR(std::abs(response(k, std::numbers::pi)), std::pow(10, c.gainDB / 20), 1e-9);
    EXPECT_NEAR(std::abs(response(k, w0)), std::pow(10, c.gainDB / 40), 1e-9);
  }
}

TEST(HighShelf, ZeroGainGivesNumeratorEqualToDenominator) {
  for (double freq : {20.0, 1400.0, 15000.0}) {
    const biquad::Coefficients k = HighShelf(freq, 0, 0.354, 44100);
    EXPECT_EQ(k.B0, 1.0);
    EXPECT_EQ(k.B1, k.A1);
    EXPECT_EQ(k.B2, k.A2);
    // Without this, coefficients that are all zero after B0 would pass the equalities above.
    EXPECT_NE(k.A1, 0.0);
  }
}

TEST(HighShelf, InvalidFrequencyOrRateGivesThePassThrough) {
  const struct {
    double freq, rate;
  } cases[] = {{22050, 44100}, {30000, 44100}, {0, 44100}, {-100, 44100}, {kNaN, 44100}, {1000, 0}, {1000, -48000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freq << " Hz at " << c.rate);
    EXPECT_EQ(HighShelf(c.freq, -10, 0.7, c.rate), biquad::kPassThrough);
  }
}

TEST(HighShelf, NonPositiveOrNonFiniteQMeansOneOverRootTwo) {
  const biquad::Coefficients want = HighShelf(1400, -10, 0.7071067811865476, 44100);
  for (double q : {0.0, -1.0, kNaN, kInf}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(HighShelf(1400, -10, q, 44100), want);
  }
  // Shows that Q matters, so the loop above cannot pass merely because Q is ignored.
  EXPECT_NE(HighShelf(1400, -10, 0.354, 44100), want);
}

}  // namespace
}  // namespace pelmor::dsp::design
