// A listener's head as a rigid sphere with the ears at the ends of a
// diameter, independent of the effect's own straight-line model:
//  - path lengths from a point source to each ear: the straight line while
//    the ear is in view, else the tangent to the sphere plus the arc around
//    it to the ear (the finite-distance geometry of Duda & Martens, JASA
//    104(5), 1998; Woodworth's formula in the far field);
//  - head shadow: the one-pole, one-zero spherical-head filter of Brown &
//    Duda (IEEE Trans. Speech Audio Proc. 6(5), 1998), alpha_min 0.1,
//    theta_min 150 degrees, evaluated exactly (analog response, no
//    bilinear warping);
//  - 1/r spreading along the path.
// Positions are in centimetres on the horizontal plane: x to the listener's
// right, y forward.
#pragma once

#include <complex>

namespace pelmor::measure {

inline constexpr double kHeadRadius = 8.75;       // cm, Brown & Duda's average head
inline constexpr double kSpeedOfSound = 34300.0;  // cm/s, dry air at 20 degrees C

enum class Ear { Left, Right };

struct Point {
  double x = 0;
  double y = 0;
};

class SphericalHead {
 public:
  explicit SphericalHead(double radius = kHeadRadius, double speed = kSpeedOfSound) : a_(radius), c_(speed) {}

  double Radius() const { return a_; }
  double Speed() const { return c_; }

  // Angle in radians between the ear's outward axis and the direction from
  // the head's centre to the source (0: on the ear's axis, pi: opposite).
  double Incidence(Point centre, Point source, Ear ear) const;
  // Acoustic path length in cm from the source to the ear, around the head
  // where the ear is out of sight. The source must lie outside the sphere.
  double PathLength(Point centre, Point source, Ear ear) const;
  // Brown & Duda's high-frequency gain alpha at this incidence (2 on the
  // axis, 0.1 at 150 degrees).
  static double ShadowAlpha(double incidence);
  // The head-shadow filter's response at `hz` for this incidence.
  std::complex<double> Shadow(double incidence, double hz) const;
  // Source to ear: shadow, 1/r spreading (relative to 1 m) and the path's
  // delay as an exact phase term.
  std::complex<double> Transfer(Point centre, Point source, Ear ear, double hz) const;

 private:
  double a_;
  double c_;
};

}  // namespace pelmor::measure
