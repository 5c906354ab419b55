/*
 * Computes how sound from a point source reaches one ear of a spherical head. Transfer combines
 * the other methods: PathLength sets delay and spreading, while Incidence feeds Shadow, which
 * takes its high-frequency gain from ShadowAlpha.
 */
#include "tools/measure/head_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmor::measure {
namespace {

constexpr double kAlphaMin = 0.1;
constexpr double kThetaMin = 150.0 * std::numbers::pi / 180.0;
constexpr double kReferenceDistance = 100.0;  // cm

}  // namespace

double SphericalHead::Incidence(Point centre, Point source, Ear ear) const {
  const double dx = source.x - centre.x;
  const double dy = source.y - centre.y;
  const double r = std::hypot(dx, dy);
  const double axis = ear == Ear::Left ? -1.0 : 1.0;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  return std::acos(std::clamp(axis * dx / r, -1.0, 1.0));
}

double SphericalHead::PathLength(Point centre, Point source, Ear ear) const {
  const double r = std::hypot(source.x - centre.x, source.y - centre.y);
  const double theta = Incidence(centre, source, ear);
  // The ear is in sight up to the angle where the line of sight grazes the sphere.
  const double grazing = std::acos(a_ / r);
  // At the grazing angle cos(theta) = a/r, so both branches give sqrt(r^2 - a^2) and the length
  // has no jump.
  if (theta <= grazing) return std::sqrt(r * r + a_ * a_ - 2.0 * a_ * r * std::cos(theta));
  return std::sqrt(r * r - a_ * a_) + a_ * (theta - grazing);
}

double SphericalHead::ShadowAlpha(double incidence) {
  // At 0 this is 1.05 + 0.95 = 2; at 150 degrees, 1.05 - 0.95 = 0.1. Beyond that it rises again,
  // to about 0.28 at 180.
  return (1.0 + kAlphaMin / 2.0) + (1.0 - kAlphaMin / 2.0) * std::cos(incidence / kThetaMin * std::numbers::pi);
}

std::complex<double> SphericalHead::Shadow(double incidence, double hz) const {
  // H = (1 + j alpha w / 2w0) / (1 + j w / 2w0), w0 = c / a.
  const double x = 2.0 * std::numbers::pi * hz / (2.0 * c_ / a_);
  return std::complex<double>(1.0, ShadowAlpha(incidence) * x) / std::complex<double>(1.0, x);
}

std::complex<double> SphericalHead::Transfer(Point centre, Point source, Ear ear, double hz) const {
  const double d = PathLength(centre, source, ear);
  const double phase = -2.0 * std::numbers::pi * hz * d / c_;
  return Shadow(Incidence(centre, source, ear), hz) * std::polar(kReferenceDistance / d, phase);
}

}  // namespace pelmor::measure
