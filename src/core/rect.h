// Rectangles of whole pixels.
#pragma once

#include <algorithm>

namespace pelmor::core {

// The pixels (x, y) with X0 <= x < X1 and Y0 <= y < Y1.
struct Rect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

  int Dx() const { return X1 - X0; }
  int Dy() const { return Y1 - Y0; }
  bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
  bool Contains(int x, int y) const { return x >= X0 && y >= Y0 && x < X1 && y < Y1; }
  // The common pixels; the empty Rect{} when there are none.
  Rect Intersect(const Rect& o) const {
    const Rect r{std::max(X0, o.X0), std::max(Y0, o.Y0), std::min(X1, o.X1), std::min(Y1, o.Y1)};
    return r.Empty() ? Rect{} : r;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace pelmor::core
