/*
 * Merges coincident neighbours late: a pair is measured only when a further vertex arrives, so
 * Close must run before the distances near the end are read.
 */
#include "raster/basics/vertex_dist.h"

#include <cmath>

namespace pelmor::raster {

bool VertexDistSequence::Measure(VertexDist& a, const VertexDist& b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d > kVertexDistEpsilon) {
    a.Dist = d;
    return true;
  }
  a.Dist = 1.0 / kVertexDistEpsilon;
  return false;
}

void VertexDistSequence::Add(const VertexDist& v) {
  const size_t n = v_.size();
  if (n > 1 && !Measure(v_[n - 2], v_[n - 1])) v_.pop_back();
  v_.push_back(v);
}

void VertexDistSequence::ModifyLast(const VertexDist& v) {
  RemoveLast();
  Add(v);
}

void VertexDistSequence::Close(bool closed) {
  while (v_.size() > 1) {
    const size_t n = v_.size();
    if (Measure(v_[n - 2], v_[n - 1])) break;
    // The later of two coincident points survives: A, B, C with C on B becomes A, C, and the loop
    // measures that pair again.
    const VertexDist last = v_[n - 1];
    v_.pop_back();
    ModifyLast(last);
  }
  if (closed) {
    while (v_.size() > 1) {
      if (Measure(v_.back(), v_.front())) break;
      v_.pop_back();
    }
  }
}

}  // namespace pelmor::raster
