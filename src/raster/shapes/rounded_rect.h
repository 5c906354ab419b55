// Rectangle with elliptic corners, traversed from the left end of the
// top-left corner clockwise on screen (y down).
#pragma once

#include "raster/basics/path_command.h"
#include "raster/shapes/arc.h"

namespace pelmor::raster {

class RoundedRect {
 public:
  RoundedRect() = default;
  RoundedRect(double x1, double y1, double x2, double y2, double r);

  // Corners in any order; they are sorted.
  void Rect(double x1, double y1, double x2, double y2);
  void Radius(double r);
  void Radius(double rx, double ry);
  // Corners top-left, top-right, bottom-right, bottom-left.
  void Radius(double rx1, double ry1, double rx2, double ry2, double rx3, double ry3, double rx4,
              double ry4);
  // Scales every radius down so that neighbouring corners fit each side.
  void NormalizeRadius();
  void SetApproximationScale(double s) { arc_.SetApproximationScale(s); }

  double RX1() const { return rx1_; }
  double RY1() const { return ry1_; }

  void Rewind(unsigned) { status_ = 0; }
  PathCommand Vertex(double& x, double& y);

 private:
  // Starts corner arc i (0..3) and returns its first vertex.
  PathCommand startCorner(int corner, double& x, double& y);

  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  double rx1_ = 0, ry1_ = 0, rx2_ = 0, ry2_ = 0, rx3_ = 0, ry3_ = 0, rx4_ = 0, ry4_ = 0;
  int status_ = 0;
  Arc arc_;
};

}  // namespace pelmor::raster
