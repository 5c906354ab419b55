// The vertex list a drawing call records, read back as a vertex source.
#pragma once

#include <cstddef>
#include <vector>

#include "raster/basics/path_command.h"

namespace pelmor::raster {

class PathStorage {
 public:
  PathStorage() { vertices_.reserve(64); }

  // Empties the path; the storage is kept.
  void RemoveAll() {
    vertices_.clear();
    iterator_ = 0;
  }
  void MoveTo(double x, double y) { vertices_.push_back({x, y, uint8_t(kPathCmdMoveTo)}); }
  void LineTo(double x, double y) { vertices_.push_back({x, y, uint8_t(kPathCmdLineTo)}); }
  // Appends an end-of-polygon command with flags, only after a vertex.
  void EndPoly(PathCommand flags) {
    if (!vertices_.empty() && IsVertex(vertices_.back().Cmd)) {
      vertices_.push_back({0, 0, uint8_t(kPathCmdEndPoly | flags)});
    }
  }
  void ClosePolygon() { EndPoly(kPathFlagClose); }

  size_t TotalVertices() const { return vertices_.size(); }
  const VertexD& At(size_t i) const { return vertices_[i]; }

  // Vertex source: Rewind, then Vertex until it returns stop.
  void Rewind(unsigned pathID) { iterator_ = pathID; }
  PathCommand Vertex(double& x, double& y) {
    if (iterator_ >= vertices_.size()) return kPathCmdStop;
    const VertexD& v = vertices_[iterator_++];
    x = v.X;
    y = v.Y;
    return v.Cmd;
  }

 private:
  std::vector<VertexD> vertices_;
  size_t iterator_ = 0;
};

}  // namespace pelmor::raster
