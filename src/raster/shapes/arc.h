// Elliptic arc from a start angle to an end angle as a polyline.
#pragma once

#include "raster/basics/path_command.h"

namespace pelmor::raster {

class Arc {
 public:
  Arc() = default;
  Arc(double x, double y, double rx, double ry, double a1, double a2, bool ccw = true);

  void Init(double x, double y, double rx, double ry, double a1, double a2, bool ccw = true);
  void SetApproximationScale(double s);

  void Rewind(unsigned pathID);
  PathCommand Vertex(double& x, double& y);

 private:
  void normalize(double a1, double a2, bool ccw);

  double x_ = 0, y_ = 0, rx_ = 0, ry_ = 0;
  double start_ = 0, end_ = 0;
  double da_ = 0;
  double angle_ = 0;
  double scale_ = 1.0;
  bool ccw_ = true;
  bool initialized_ = false;
  PathCommand pathCmd_ = kPathCmdStop;
};

}  // namespace pelmor::raster
