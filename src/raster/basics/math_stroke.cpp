/*
 * Computes the points that carry a stroke's outline round one end or one corner of its centre
 * line. Each segment gets an offset (dx, -dy), its normal scaled to the signed half width, so the
 * sign picks the side being outlined. CalcJoin sorts a corner into inner or outer side, then
 * writes the points itself or hands over to calcMiter or calcArc. CalcCap and CalcJoin clear the
 * output first, while the helpers only append and so can be combined.
 */
#include "raster/basics/math_stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmor::raster {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kIntersectionEpsilon = 1e-30;
// Upper bound on the points of one arc, so that absurd widths or a zero
// angle step cannot produce unbounded outlines.
constexpr double kMaxArcSteps = 65536;

// Number of whole steps da in angle. The negated test also sends NaN (0 / 0) to 0, and the cap
// comes before the cast because an infinite quotient has no int value.
int stepCount(double angle, double da) {
  const double n = angle / da;
  if (!(n >= 0)) return 0;
  return int(std::min(n, kMaxArcSteps));
}

double crossProduct(double x1, double y1, double x2, double y2, double x, double y) {
  return (x - x2) * (y2 - y1) - (y - y2) * (x2 - x1);
}

// Intersection of the lines a-b and c-d; false when they are parallel.
bool intersect(double ax, double ay, double bx, double by, double cx, double cy, double dx,
               double dy, double& x, double& y) {
  const double num = (ay - cy) * (dx - cx) - (ax - cx) * (dy - cy);
  const double den = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
  if (std::fabs(den) < kIntersectionEpsilon) return false;
  const double r = num / den;
  x = ax + r * (bx - ax);
  y = ay + r * (by - ay);
  return true;
}

}  // namespace

void MathStroke::SetWidth(double halfWidth) {
  width_ = halfWidth;
  if (width_ < 0) {
    widthAbs_ = -width_;
    widthSign_ = -1;
  } else {
    widthAbs_ = width_;
    widthSign_ = 1;
  }
  widthEps_ = width_ / 1024.0;
}

// Half width 0.5 at scale 1 gives 2 * acos(0.5 / 0.625), about 1.29 rad. A half circle holds 2
// whole steps of that, which CalcCap evens out to 3 steps of 60 degrees.
double MathStroke::arcStep() const {
  return 2.0 * std::acos(widthAbs_ / (widthAbs_ + 0.125 / approxScale_));
}

// Appends an arc round (x, y) from the first offset to the second, with rising angles for a
// positive width and falling ones for a negative. Both ends are the exact offsets, so they match
// the straight edges; only the n points between come from angles.
void MathStroke::calcArc(PointList& out, double x, double y, double dx1, double dy1, double dx2,
                         double dy2) const {
  // The points below are cos and sin times the signed width_, which turns them by half a circle
  // when it is negative. Flipping the offsets here cancels that.
  double a1 = std::atan2(dy1 * widthSign_, dx1 * widthSign_);
  double a2 = std::atan2(dy2 * widthSign_, dx2 * widthSign_);
  double da = arcStep();
  out.push_back({x + dx1, y + dy1});
  if (widthSign_ > 0) {
    if (a1 > a2) a2 += 2 * kPi;
    const int n = stepCount(a2 - a1, da);
    da = (a2 - a1) / (n + 1);
    a1 += da;
    for (int i = 0; i < n; ++i) {
      out.push_back({x + std::cos(a1) * width_, y + std::sin(a1) * width_});
      a1 += da;
    }
  } else {
    if (a1 < a2) a2 -= 2 * kPi;
    const int n = stepCount(a1 - a2, da);
    da = (a1 - a2) / (n + 1);
    a1 -= da;
    for (int i = 0; i < n; ++i) {
      out.push_back({x + std::cos(a1) * width_, y + std::sin(a1) * width_});
      a1 -= da;
    }
  }
  out.push_back({x + dx2, y + dy2});
}

void MathStroke::calcMiter(PointList& out, const VertexDist& p0, const VertexDist& p1,
                           const VertexDist& p2, double dx1, double dy1, double dx2, double dy2,
                           LineJoin lj, double limit, double dbevel) const {
  double xi = p1.X;
  double yi = p1.Y;
  double di = 1;
  const double lim = widthAbs_ * limit;
  bool exceeded = true;
  bool noIntersection = true;
  if (intersect(p0.X + dx1, p0.Y - dy1, p1.X + dx1, p1.Y - dy1, p1.X + dx2, p1.Y - dy2,
                p2.X + dx2, p2.Y - dy2, xi, yi)) {
    di = std::sqrt((xi - p1.X) * (xi - p1.X) + (yi - p1.Y) * (yi - p1.Y));
    if (di <= lim) {
      out.push_back({xi, yi});
      exceeded = false;
    }
    noIntersection = false;
  } else {
    // Collinear offset lines: when p0 and p2 lie on the same side of the
    // offset point the segments continue straight on.
    const double x2 = p1.X + dx1;
    const double y2 = p1.Y - dy1;
    if ((crossProduct(p0.X, p0.Y, p1.X, p1.Y, x2, y2) < 0.0) ==
        (crossProduct(p1.X, p1.Y, p2.X, p2.Y, x2, y2) < 0.0)) {
      out.push_back({p1.X + dx1, p1.Y - dy1});
      exceeded = false;
    }
  }
  if (!exceeded) return;
  switch (lj) {
    case LineJoin::MiterRevert:
      out.push_back({p1.X + dx1, p1.Y - dy1});
      out.push_back({p1.X + dx2, p1.Y - dy2});
      break;
    case LineJoin::MiterRound:
      calcArc(out, p1.X, p1.Y, dx1, -dy1, dx2, -dy2);
      break;
    default:
      if (noIntersection) {
        // The path doubles back, so there is no tip. Both offset points move past p1 along the
        // line by limit times the half width, which gives a square end.
        const double m = limit * widthSign_;
        out.push_back({p1.X + dx1 + dy1 * m, p1.Y - dy1 + dx1 * m});
        out.push_back({p1.X + dx2 - dy2 * m, p1.Y - dy2 - dx2 * m});
      } else {
        const double x1 = p1.X + dx1;
        const double y1 = p1.Y - dy1;
        const double x2 = p1.X + dx2;
        const double y2 = p1.Y - dy2;
        // Slides both bevel corners towards the tip until the middle of the cut edge lies lim from
        // p1. With half width 0.5, lim 2, dbevel 0.1 and di 2.5, k is 1.9 / 2.4, about 0.79.
        const double k = (lim - dbevel) / (di - dbevel);
        out.push_back({x1 + (xi - x1) * k, y1 + (yi - y1) * k});
        out.push_back({x2 + (xi - x2) * k, y2 + (yi - y2) * k});
      }
      break;
  }
}

// Runs from the opposite side of p0 round its back to the side that CalcJoin offsets for p0 to p1,
// so the outline can go on from there. len is a divisor and must not be 0.
void MathStroke::CalcCap(PointList& out, const VertexDist& p0, const VertexDist& p1,
                         double len) const {
  out.clear();
  const double dx1 = (p1.Y - p0.Y) / len * width_;
  const double dy1 = (p1.X - p0.X) / len * width_;
  if (lineCap_ != LineCap::Round) {
    double dx2 = 0;
    double dy2 = 0;
    if (lineCap_ == LineCap::Square) {
      dx2 = dy1 * widthSign_;
      dy2 = dx1 * widthSign_;
    }
    out.push_back({p0.X - dx1 - dx2, p0.Y + dy1 - dy2});
    out.push_back({p0.X + dx1 - dx2, p0.Y - dy1 - dy2});
    return;
  }
  double da = arcStep();
  const int n = stepCount(kPi, da);
  da = kPi / (n + 1);
  out.push_back({p0.X - dx1, p0.Y + dy1});
  if (widthSign_ > 0) {
    double a = std::atan2(dy1, -dx1);
    for (int i = 0; i < n; ++i) {
      a += da;
      out.push_back({p0.X + std::cos(a) * width_, p0.Y + std::sin(a) * width_});
    }
  } else {
    double a = std::atan2(-dy1, dx1);
    for (int i = 0; i < n; ++i) {
      a -= da;
      out.push_back({p0.X + std::cos(a) * width_, p0.Y + std::sin(a) * width_});
    }
  }
  out.push_back({p0.X + dx1, p0.Y - dy1});
}

void MathStroke::CalcJoin(PointList& out, const VertexDist& p0, const VertexDist& p1,
                          const VertexDist& p2, double len1, double len2) const {
  const double dx1 = width_ * (p1.Y - p0.Y) / len1;
  const double dy1 = width_ * (p1.X - p0.X) / len1;
  const double dx2 = width_ * (p2.Y - p1.Y) / len2;
  const double dy2 = width_ * (p2.X - p1.X) / len2;
  out.clear();

  const double cp = crossProduct(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y);
  // A p2 on the offset side makes this the inner side: from (0,0) over (10,0) to (10,-10) with
  // width_ 1, cp is 100. A cp of 0, straight on or doubling back, is handled as outer.
  if (cp != 0 && (cp > 0) == (width_ > 0)) {
    // Inner side of the turn.
    double limit = std::min(len1, len2) / widthAbs_;
    // The tip may lie as far from p1 as the shorter segment is long: lengths 10 and 4 with half
    // width 2 give limit 2, a distance of 4.
    if (limit < innerMiterLimit_) limit = innerMiterLimit_;
    switch (innerJoin_) {
      case InnerJoin::Bevel:
        out.push_back({p1.X + dx1, p1.Y - dy1});
        out.push_back({p1.X + dx2, p1.Y - dy2});
        break;
      case InnerJoin::Miter:
        calcMiter(out, p0, p1, p2, dx1, dy1, dx2, dy2, LineJoin::MiterRevert, limit, 0);
        break;
      case InnerJoin::Jag:
      case InnerJoin::Round: {
        const double d = (dx1 - dx2) * (dx1 - dx2) + (dy1 - dy2) * (dy1 - dy2);
        // Both sides are squared to spare the roots. When a segment is no longer than the gap
        // between the offset points, the outline is led through p1 instead.
        if (d < len1 * len1 && d < len2 * len2) {
          calcMiter(out, p0, p1, p2, dx1, dy1, dx2, dy2, LineJoin::MiterRevert, limit, 0);
        } else if (innerJoin_ == InnerJoin::Jag) {
          out.push_back({p1.X + dx1, p1.Y - dy1});
          out.push_back({p1.X, p1.Y});
          out.push_back({p1.X + dx2, p1.Y - dy2});
        } else {
          out.push_back({p1.X + dx1, p1.Y - dy1});
          out.push_back({p1.X, p1.Y});
          calcArc(out, p1.X, p1.Y, dx2, -dy2, dx1, -dy1);
          out.push_back({p1.X, p1.Y});
          out.push_back({p1.X + dx2, p1.Y - dy2});
        }
        break;
      }
    }
    return;
  }

  // Outer side of the turn.
  const double mx = (dx1 + dx2) / 2;
  const double my = (dy1 + dy2) / 2;
  // Distance from p1 to the middle of the bevel: the half width on a straight line, 0 on a full
  // reversal. At scale 1, with the epsilon of a positive SetWidth, the test below accepts turns
  // under about 5 degrees.
  const double dbevel = std::sqrt(mx * mx + my * my);
  if (lineJoin_ == LineJoin::Round || lineJoin_ == LineJoin::Bevel) {
    // Nearly straight: one point where the offset lines meet is enough.
    if (approxScale_ * (widthAbs_ - dbevel) < widthEps_) {
      double x = 0;
      double y = 0;
      if (intersect(p0.X + dx1, p0.Y - dy1, p1.X + dx1, p1.Y - dy1, p1.X + dx2, p1.Y - dy2,
                    p2.X + dx2, p2.Y - dy2, x, y)) {
        out.push_back({x, y});
      } else {
        out.push_back({p1.X + dx1, p1.Y - dy1});
      }
      return;
    }
  }
  switch (lineJoin_) {
    case LineJoin::Miter:
    case LineJoin::MiterRevert:
    case LineJoin::MiterRound:
      calcMiter(out, p0, p1, p2, dx1, dy1, dx2, dy2, lineJoin_, miterLimit_, dbevel);
      break;
    case LineJoin::Round:
      calcArc(out, p1.X, p1.Y, dx1, -dy1, dx2, -dy2);
      break;
    case LineJoin::Bevel:
      out.push_back({p1.X + dx1, p1.Y - dy1});
      out.push_back({p1.X + dx2, p1.Y - dy2});
      break;
  }
}

}  // namespace pelmor::raster
