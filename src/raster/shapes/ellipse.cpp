/*
 * Walks an ellipse in equal angle steps, with step_ as the only cursor: one move, then lines, one
 * closing command, then stop. The step count comes from the caller or from calcNumSteps.
 */
#include "raster/shapes/ellipse.h"

#include <cmath>
#include <numbers>

namespace pelmor::raster {
namespace {

// No more steps than this, whatever the radii (absurd or not-a-number radii
// must not produce unbounded or undefined counts).
constexpr double kMaxSteps = 65536;

}  // namespace

Ellipse::Ellipse(double x, double y, double rx, double ry, int numSteps, bool cw) {
  Init(x, y, rx, ry, numSteps, cw);
}

void Ellipse::Init(double x, double y, double rx, double ry, int numSteps, bool cw) {
  x_ = x;
  y_ = y;
  rx_ = rx;
  ry_ = ry;
  num_ = numSteps;
  step_ = 0;
  cw_ = cw;
  if (num_ <= 0) calcNumSteps();
}

void Ellipse::SetApproximationScale(double scale) {
  scale_ = scale;
  // This also replaces a count given explicitly to Init.
  calcNumSteps();
}

void Ellipse::calcNumSteps() {
  const double ra = (std::fabs(rx_) + std::fabs(ry_)) / 2;
  const double da = std::acos(ra / (ra + 0.125 / scale_)) * 2;
  // Radius 10 at scale 1 gives about 20.47, so 20 steps.
  const double n = 0.5 + 2 * std::numbers::pi / da;
  // A not-a-number n fails the comparison and gives 0, so Vertex starts with the closing command.
  num_ = n >= 0 ? int(std::floor(n < kMaxSteps ? n : kMaxSteps)) : 0;
}

PathCommand Ellipse::Vertex(double& x, double& y) {
  if (step_ == num_) {
    ++step_;
    return kPathEndClosedCCW;
  }
  if (step_ > num_) return kPathCmdStop;
  double angle = double(step_) / double(num_) * 2.0 * std::numbers::pi;
  if (cw_) angle = 2.0 * std::numbers::pi - angle;
  x = x_ + std::cos(angle) * rx_;
  y = y_ + std::sin(angle) * ry_;
  ++step_;
  return step_ == 1 ? kPathCmdMoveTo : kPathCmdLineTo;
}

}  // namespace pelmor::raster
