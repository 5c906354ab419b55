// Stroke generator: turns one contour of a centre line into its outline
// polygon (one closed outline for an open line, two for a closed contour).
#pragma once

#include <cstddef>

#include "raster/basics/math_stroke.h"
#include "raster/basics/path_command.h"
#include "raster/basics/vertex_dist.h"

namespace pelmor::raster {

class VCGenStroke {
 public:
  VCGenStroke() { outVertices_.reserve(64); }

  MathStroke& Stroker() { return stroker_; }
  const MathStroke& Stroker() const { return stroker_; }

  // Generator interface used by ConvAdaptorVCGen.
  void RemoveAll();
  void AddVertex(double x, double y, PathCommand cmd);

  // Vertex source interface.
  void Rewind(unsigned pathID);
  PathCommand Vertex(double& x, double& y);

 private:
  enum class Status {
    Initial,
    Ready,
    Cap1,
    Cap2,
    Outline1,
    CloseFirst,
    Outline2,
    OutVertices,
    EndPoly1,
    EndPoly2,
    Stop,
  };

  MathStroke stroker_;
  VertexDistSequence srcVertices_;
  PointList outVertices_;
  bool closed_ = false;
  Status status_ = Status::Initial;
  Status prevStatus_ = Status::Initial;
  size_t srcVertex_ = 0;
  size_t outVertex_ = 0;
};

}  // namespace pelmor::raster
