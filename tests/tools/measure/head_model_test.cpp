// The spherical head against published figures: Woodworth's interaural time
// difference and Brown & Duda's head-shadow levels.
#include "tools/measure/head_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pelmor::measure {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFar = 1e6;  // cm: a source in the far field

Point Azimuth(double degrees, double distance) {
  const double a = degrees * kPi / 180.0;
  return {distance * std::sin(a), distance * std::cos(a)};
}

double Db(double x) { return 20.0 * std::log10(x); }

TEST(SphericalHead, InterauralTimeDifferenceFollowsWoodworthInTheFarField) {
  const SphericalHead head;
  // (a / c)(theta + sin theta): 0 ahead, 656 us for a lateral source at a = 8.75 cm.
  const struct {
    double azimuth;
    double microseconds;
  } cases[] = {{0, 0.0}, {30, 261.1}, {60, 488.0}, {90, 655.8}};
  for (const auto& c : cases) {
    const Point src = Azimuth(c.azimuth, kFar);
    const double itd = (head.PathLength({}, src, Ear::Left) - head.PathLength({}, src, Ear::Right)) / kSpeedOfSound;
    EXPECT_NEAR(itd * 1e6, c.microseconds, 0.2) << c.azimuth << " degrees";
    const double theta = c.azimuth * kPi / 180.0;
    EXPECT_NEAR(itd, kHeadRadius / kSpeedOfSound * (theta + std::sin(theta)), 1e-8) << c.azimuth << " degrees";
  }
}

TEST(SphericalHead, PathIsTheStraightLineInSightAndWrapsAroundTheHeadOutOfIt) {
  const SphericalHead head;
  const Point src{200, 0};  // on the right ear's axis, 2 m from the centre
  EXPECT_NEAR(head.PathLength({}, src, Ear::Right), 200 - kHeadRadius, 1e-9);
  // The far ear: tangent plus the arc from the tangent point round to the ear.
  const double tangent = std::sqrt(200.0 * 200.0 - kHeadRadius * kHeadRadius);
  const double arc = kHeadRadius * (kPi - std::acos(kHeadRadius / 200.0));
  EXPECT_NEAR(head.PathLength({}, src, Ear::Left), tangent + arc, 1e-9);
  // Continuous at the grazing angle: both rules agree at the edge of sight.
  const double grazing = std::acos(kHeadRadius / 200.0);
  const double below = head.PathLength({}, {200 * std::cos(grazing - 1e-9), 200 * std::sin(grazing - 1e-9)}, Ear::Right);
  const double above = head.PathLength({}, {200 * std::cos(grazing + 1e-9), 200 * std::sin(grazing + 1e-9)}, Ear::Right);
  EXPECT_NEAR(below, above, 1e-6);
  // A moved head: the same geometry relative to its centre.
  EXPECT_NEAR(head.PathLength({10, 0}, {210, 0}, Ear::Right), 200 - kHeadRadius, 1e-9);
}

TEST(SphericalHead, HeadShadowReachesBrownAndDudaLevelsAtHighFrequencies) {
  const SphericalHead head;
  // alpha = 1.05 + 0.95 cos(theta / 150 deg * 180 deg): +6 dB facing the source,
  // -20 dB at 150 degrees, partial recovery (the bright spot) behind.
  const struct {
    double incidence;
    double alpha;
  } cases[] = {{0, 2.0}, {60, 1.3436}, {90, 0.7564}, {120, 0.2814}, {150, 0.1}, {180, 0.2814}};
  for (const auto& c : cases) {
    const double theta = c.incidence * kPi / 180.0;
    EXPECT_NEAR(SphericalHead::ShadowAlpha(theta), c.alpha, 1e-4) << c.incidence;
    EXPECT_NEAR(Db(std::abs(head.Shadow(theta, 2e6))), Db(c.alpha), 0.01) << c.incidence;
    EXPECT_NEAR(Db(std::abs(head.Shadow(theta, 20))), 0.0, 0.01) << c.incidence << " at 20 Hz";
  }
  // Half way: the corner at w = 2 c / a, about 1.25 kHz for this head.
  const double corner = 2.0 * kSpeedOfSound / kHeadRadius / (2.0 * kPi);
  EXPECT_NEAR(corner, 1247.7, 0.1);
  EXPECT_NEAR(std::abs(head.Shadow(0, corner)), std::sqrt(2.5), 1e-9);
}

TEST(SphericalHead, TransferSpreadsAsOneOverTheDistanceAndDelaysByThePath) {
  const SphericalHead head;
  const Point src{0, 300};
  const double d = head.PathLength({}, src, Ear::Left);
  const std::complex<double> t = head.Transfer({}, src, Ear::Left, 100);
  EXPECT_NEAR(std::abs(t), 100.0 / d * std::abs(head.Shadow(kPi / 2, 100)), 1e-12);
  const std::complex<double> rotated = t / head.Shadow(kPi / 2, 100);
  EXPECT_NEAR(std::remainder(std::arg(rotated) + 2 * kPi * 100 * d / kSpeedOfSound, 2 * kPi), 0.0, 1e-9);
}

}  // namespace
}  // namespace pelmor::measure
