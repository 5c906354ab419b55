/*
 * Emits a rectangle with rounded corners as one closed polygon, using a single Arc that is set up
 * again for each corner. status_ carries the position between Vertex calls. Set the rectangle and
 * radii before the walk, because each corner reads them when it starts.
 */
#include "raster/shapes/rounded_rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmor::raster {
namespace {

constexpr double kPi = std::numbers::pi;

// side / (ra + rb) as a candidate scale factor; sides without radius do not limit.
double fitFactor(double side, double ra, double rb) {
  // A side of 10 with radii 8 and 12 gives 0.5.
  const double sum = ra + rb;
  return sum > 0 ? side / sum : 1.0;
}

}  // namespace

// The radii are stored as given; fitting them to the sides takes a separate NormalizeRadius call.
RoundedRect::RoundedRect(double x1, double y1, double x2, double y2, double r) {
  Rect(x1, y1, x2, y2);
  Radius(r);
}

void RoundedRect::Rect(double x1, double y1, double x2, double y2) {
  x1_ = std::min(x1, x2);
  x2_ = std::max(x1, x2);
  y1_ = std::min(y1, y2);
  y2_ = std::max(y1, y2);
}

void RoundedRect::Radius(double r) { Radius(r, r); }

void RoundedRect::Radius(double rx, double ry) { Radius(rx, ry, rx, ry, rx, ry, rx, ry); }

void RoundedRect::Radius(double rx1, double ry1, double rx2, double ry2, double rx3, double ry3,
                         double rx4, double ry4) {
  rx1_ = rx1;
  ry1_ = ry1;
  rx2_ = rx2;
  ry2_ = ry2;
  rx3_ = rx3;
  ry3_ = ry3;
  rx4_ = rx4;
  ry4_ = ry4;
}

void RoundedRect::NormalizeRadius() {
  const double dx = std::fabs(x2_ - x1_);
  const double dy = std::fabs(y2_ - y1_);
  double k = 1.0;
  k = std::min(k, fitFactor(dx, rx1_, rx2_));
  k = std::min(k, fitFactor(dx, rx3_, rx4_));
  k = std::min(k, fitFactor(dy, ry1_, ry2_));
  k = std::min(k, fitFactor(dy, ry3_, ry4_));
  // One common factor keeps the corners' proportions. A 100 by 20 rectangle with radius 15 gets k
  // = 20 / 30, so each radius becomes 10.
  if (k < 1.0) {
    rx1_ *= k;
    ry1_ *= k;
    rx2_ *= k;
    ry2_ *= k;
    rx3_ *= k;
    ry3_ *= k;
    rx4_ *= k;
    ry4_ *= k;
  }
}

// Each centre lies one radius in from its corner. Corner 0 runs from (x1_, y1_ + ry1_) at pi to
// (x1_ + rx1_, y1_) at 1.5 pi.
PathCommand RoundedRect::startCorner(int corner, double& x, double& y) {
  switch (corner) {
    case 0:
      arc_.Init(x1_ + rx1_, y1_ + ry1_, rx1_, ry1_, kPi, kPi + kPi * 0.5);
      break;
    case 1:
      arc_.Init(x2_ - rx2_, y1_ + ry2_, rx2_, ry2_, kPi + kPi * 0.5, 2.0 * kPi);
      break;
    case 2:
      arc_.Init(x2_ - rx3_, y2_ - ry3_, rx3_, ry3_, 0.0, kPi * 0.5);
      break;
    default:
      arc_.Init(x1_ + rx4_, y2_ - ry4_, rx4_, ry4_, kPi * 0.5, kPi);
      break;
  }
  arc_.Rewind(0);
  return arc_.Vertex(x, y);
}

PathCommand RoundedRect::Vertex(double& x, double& y) {
  // status: 2k starts corner k, 2k + 1 continues it; 8 ends the polygon.
  for (;;) {
    if (status_ >= 9) return kPathCmdStop;
    if (status_ == 8) {
      ++status_;
      return kPathEndClosedCCW;
    }
    const int corner = status_ / 2;
    PathCommand cmd;
    if (status_ % 2 == 0) {
      cmd = startCorner(corner, x, y);
      ++status_;
      // Turning the new arc's move into a line draws the straight side from the previous corner.
      if (corner > 0 && IsMoveTo(cmd)) cmd = kPathCmdLineTo;
    } else {
      cmd = arc_.Vertex(x, y);
    }
    // An arc's stop only ends its corner: status 1 becomes 2, and the loop starts corner 1.
    if (!IsStop(cmd)) return cmd;
    ++status_;
  }
}

}  // namespace pelmor::raster
