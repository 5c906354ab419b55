// Applies an affine transform to the coordinates of vertex commands.
#pragma once

#include "raster/basics/path_command.h"
#include "raster/basics/trans_affine.h"

namespace pelmor::raster {

template <class Source>
class ConvTransform {
 public:
  ConvTransform(Source& source, const TransAffine& m) : source_(source), m_(m) {}

  void Rewind(unsigned pathID) { source_.Rewind(pathID); }
  PathCommand Vertex(double& x, double& y) {
    const PathCommand cmd = source_.Vertex(x, y);
    if (IsVertex(cmd)) m_.Transform(x, y);
    return cmd;
  }

 private:
  Source& source_;
  const TransAffine& m_;
};

}  // namespace pelmor::raster
