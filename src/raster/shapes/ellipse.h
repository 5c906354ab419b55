// Ellipse as a closed polygon whose step count keeps the chord error near
// 0.125 pixel at the approximation scale.
#pragma once

#include "raster/basics/path_command.h"

namespace pelmor::raster {

class Ellipse {
 public:
  Ellipse() = default;
  // numSteps 0 chooses the step count from the radii and the scale.
  Ellipse(double x, double y, double rx, double ry, int numSteps = 0, bool cw = false);

  void Init(double x, double y, double rx, double ry, int numSteps = 0, bool cw = false);
  void SetApproximationScale(double scale);
  int Steps() const { return num_; }

  void Rewind(unsigned) { step_ = 0; }
  PathCommand Vertex(double& x, double& y);

 private:
  void calcNumSteps();

  double x_ = 0, y_ = 0, rx_ = 1, ry_ = 1;
  double scale_ = 1.0;
  int num_ = 4;
  int step_ = 0;
  bool cw_ = false;
};

}  // namespace pelmor::raster
