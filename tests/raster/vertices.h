// Test helper: the whole vertex stream of a source.
#pragma once

#include <vector>

#include "raster/basics/path_command.h"

namespace pelmor::raster::testing {

struct V {
  double x, y;
  PathCommand cmd;
};

template <class Source>
std::vector<V> Collect(Source& src) {
  std::vector<V> out;
  double x = 0, y = 0;
  src.Rewind(0);
  for (PathCommand cmd; !IsStop(cmd = src.Vertex(x, y));) {
    out.push_back({IsVertex(cmd) ? x : 0, IsVertex(cmd) ? y : 0, cmd});
  }
  return out;
}

}  // namespace pelmor::raster::testing
