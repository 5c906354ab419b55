// Curve converter at the head of every drawing chain. The paths of this
// program hold only move-to, line-to and end commands, which pass through
// unchanged; a curve control point is not flattened but passed on as a
// line-to, so that a stray curve command still yields a closed outline.
#pragma once

#include "raster/basics/path_command.h"

namespace pelmor::raster {

template <class Source>
class ConvCurve {
 public:
  explicit ConvCurve(Source& source) : source_(source) {}

  void SetApproximationScale(double s) { approxScale_ = s; }
  double ApproximationScale() const { return approxScale_; }

  void Rewind(unsigned pathID) { source_.Rewind(pathID); }
  PathCommand Vertex(double& x, double& y) {
    const PathCommand cmd = source_.Vertex(x, y);
    return IsCurve(cmd) ? kPathCmdLineTo : cmd;
  }

 private:
  Source& source_;
  double approxScale_ = 1.0;
};

}  // namespace pelmor::raster
