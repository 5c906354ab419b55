// Offset geometry of a stroke: caps at the ends of a centre line and joins
// between its segments, written as outline points.
#pragma once

#include <vector>

#include "raster/basics/vertex_dist.h"

namespace pelmor::raster {

enum class LineCap : int { Butt = 0, Square = 1, Round = 2 };
enum class LineJoin : int { Miter = 0, MiterRevert = 1, Round = 2, Bevel = 3, MiterRound = 4 };
enum class InnerJoin : int { Bevel = 0, Miter = 1, Jag = 2, Round = 3 };

struct PointD {
  double X = 0;
  double Y = 0;
};

using PointList = std::vector<PointD>;

class MathStroke {
 public:
  // Half the line width, signed; the epsilon follows as half width / 1024.
  void SetWidth(double halfWidth);
  void SetLineCap(LineCap c) { lineCap_ = c; }
  void SetLineJoin(LineJoin j) { lineJoin_ = j; }
  void SetInnerJoin(InnerJoin j) { innerJoin_ = j; }
  void SetMiterLimit(double v) { miterLimit_ = v; }
  void SetInnerMiterLimit(double v) { innerMiterLimit_ = v; }
  void SetApproxScale(double v) { approxScale_ = v; }
  void SetWidthEpsilon(double v) { widthEps_ = v; }

  double Width() const { return width_; }
  double WidthEpsilon() const { return widthEps_; }
  LineCap Cap() const { return lineCap_; }
  LineJoin Join() const { return lineJoin_; }
  double ApproxScale() const { return approxScale_; }

  // Replaces out by the cap at p0 of the segment towards p1 of length len.
  void CalcCap(PointList& out, const VertexDist& p0, const VertexDist& p1, double len) const;
  // Replaces out by the join at p1 between (p0, p1) of length len1 and (p1, p2) of length len2.
  void CalcJoin(PointList& out, const VertexDist& p0, const VertexDist& p1, const VertexDist& p2,
                double len1, double len2) const;

 private:
  void calcArc(PointList& out, double x, double y, double dx1, double dy1, double dx2,
               double dy2) const;
  void calcMiter(PointList& out, const VertexDist& p0, const VertexDist& p1,
                 const VertexDist& p2, double dx1, double dy1, double dx2, double dy2,
                 LineJoin lj, double limit, double dbevel) const;
  // Angle step for a chord error of 0.125 / approxScale on the stroke's circle.
  double arcStep() const;

  double width_ = 0.5;
  double widthAbs_ = 0.5;
  double widthEps_ = 0.5 / 1024.0;
  int widthSign_ = 1;
  double miterLimit_ = 4.0;
  double innerMiterLimit_ = 1.01;
  double approxScale_ = 1.0;
  LineCap lineCap_ = LineCap::Butt;
  LineJoin lineJoin_ = LineJoin::Miter;
  InnerJoin innerJoin_ = InnerJoin::Miter;
};

}  // namespace pelmor::raster
