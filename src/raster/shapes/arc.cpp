/*
 * Turns an elliptic arc into points: normalize derives the angle step and orders the end angles,
 * and Vertex walks from start to end. Call Rewind after Init and before Vertex, since Init does
 * not move the cursor.
 */
#include "raster/shapes/arc.h"

#include <cmath>
#include <numbers>

namespace pelmor::raster {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Smallest angle step: bounds the points of one full turn to about 65536.
constexpr double kMinStep = kTwoPi / 65536;

}  // namespace

Arc::Arc(double x, double y, double rx, double ry, double a1, double a2, bool ccw) {
  Init(x, y, rx, ry, a1, a2, ccw);
}

void Arc::Init(double x, double y, double rx, double ry, double a1, double a2, bool ccw) {
  x_ = x;
  y_ = y;
  rx_ = rx;
  ry_ = ry;
  normalize(a1, a2, ccw);
}

void Arc::SetApproximationScale(double s) {
  scale_ = s;
  if (initialized_) normalize(start_, end_, ccw_);
}

void Arc::normalize(double a1, double a2, bool ccw) {
  const double ra = (std::fabs(rx_) + std::fabs(ry_)) / 2;
  // Chords stray from a circle of radius ra by less than 0.125 / scale_; radius 10 at scale 1
  // gives about 0.315 radians.
  da_ = std::acos(ra / (ra + 0.125 / scale_)) * 2;
  // The negated test also replaces a not-a-number step.
  if (!(da_ >= kMinStep)) da_ = kMinStep;
  if (!std::isfinite(a1) || !std::isfinite(a2)) a1 = a2 = 0;
  // Whole turns beyond one are dropped before the stepwise normalisation.
  if (std::fabs(a2 - a1) > 4 * kTwoPi) a2 = a1 + std::fmod(a2 - a1, kTwoPi);
  if (ccw) {
    while (a2 < a1) a2 += kTwoPi;
  } else {
    while (a1 < a2) a1 += kTwoPi;
    da_ = -da_;
  }
  ccw_ = ccw;
  start_ = a1;
  end_ = a2;
  initialized_ = true;
}

void Arc::Rewind(unsigned) {
  pathCmd_ = kPathCmdMoveTo;
  angle_ = start_;
}

PathCommand Arc::Vertex(double& x, double& y) {
  if (IsStop(pathCmd_)) return kPathCmdStop;
  // The quarter-step margin avoids a tiny last segment. Comparing with ccw_ reverses the test for
  // negative steps.
  if ((angle_ < end_ - da_ / 4) != ccw_) {
    x = x_ + std::cos(end_) * rx_;
    y = y_ + std::sin(end_) * ry_;
    pathCmd_ = kPathCmdStop;
    return kPathCmdLineTo;
  }
  x = x_ + std::cos(angle_) * rx_;
  y = y_ + std::sin(angle_) * ry_;
  angle_ += da_;
  const PathCommand cmd = pathCmd_;
  pathCmd_ = kPathCmdLineTo;
  return cmd;
}

}  // namespace pelmor::raster
