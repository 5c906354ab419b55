// Affine transform (sx, shy, shx, sy, tx, ty): x' = sx x + shx y + tx,
// y' = shy x + sy y + ty.
#pragma once

#include <cmath>

namespace pelmor::raster {

struct TransAffine {
  double sx = 1, shy = 0, shx = 0, sy = 1, tx = 0, ty = 0;

  void Transform(double& x, double& y) const {
    const double t = x;
    x = t * sx + y * shx + tx;
    y = t * shy + y * sy + ty;
  }
  bool IsIdentity() const {
    return sx == 1 && shy == 0 && shx == 0 && sy == 1 && tx == 0 && ty == 0;
  }
  // The length a unit in world space has on screen (1 for the identity).
  double WorldToScreenScalar(double v) const {
    const double a = sy + shy;
    const double b = shx + sx;
    return v * std::sqrt(a * a + b * b) / std::sqrt(2.0);
  }
};

}  // namespace pelmor::raster
