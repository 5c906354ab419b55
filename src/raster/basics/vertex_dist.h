// Points with the distance to their successor, as the stroker consumes them.
#pragma once

#include <cstddef>
#include <vector>

namespace pelmor::raster {

// Points closer than this are treated as one.
inline constexpr double kVertexDistEpsilon = 1e-14;

struct VertexDist {
  double X = 0;
  double Y = 0;
  double Dist = 0;  // distance to the next vertex
};

// A list of VertexDist that merges coincident neighbours as it grows. The
// storage is kept between contours: RemoveAll only resets the length.
class VertexDistSequence {
 public:
  VertexDistSequence() { v_.reserve(64); }

  void RemoveAll() { v_.clear(); }
  // Appends v after dropping the last vertex if it coincides with the one before.
  void Add(const VertexDist& v);
  // Replaces the last vertex by v (or appends v to an empty sequence).
  void ModifyLast(const VertexDist& v);
  void RemoveLast() {
    if (!v_.empty()) v_.pop_back();
  }
  // Merges coincident trailing vertices and, for a closed contour, drops the
  // trailing vertices that coincide with the first one.
  void Close(bool closed);

  size_t Size() const { return v_.size(); }
  VertexDist& operator[](size_t i) { return v_[i]; }
  const VertexDist& operator[](size_t i) const { return v_[i]; }
  // Neighbours with wrap-around.
  const VertexDist& Prev(size_t i) const { return v_[(i + v_.size() - 1) % v_.size()]; }
  const VertexDist& Curr(size_t i) const { return v_[i]; }
  const VertexDist& Next(size_t i) const { return v_[(i + 1) % v_.size()]; }

 private:
  // Stores in a the distance from a to b; false when they coincide (or a
  // coordinate is not a number).
  static bool Measure(VertexDist& a, const VertexDist& b);

  std::vector<VertexDist> v_;
};

}  // namespace pelmor::raster
