// Shapes of the graphite skin as signed distances in logical units (negative
// inside), and the two strengths the skin shades them with.
#pragma once

#include <algorithm>
#include <cmath>

namespace auralind {

inline double smoothstep(double e) { return e * e * (3 - 2 * e); }

// |(x, y)|; plain sqrt, as shading evaluates it for every pixel.
inline double length(double x, double y) { return std::sqrt(x * x + y * y); }

// The shape with a one-pixel anti-aliased edge at `scale` pixels per unit.
inline double solid(double d, double scale) { return std::clamp(0.5 - scale * d, 0.0, 1.0); }

// Full at 0.4 units inside the edge, fading to nothing 3 units outside it.
inline double halo(double d) { return smoothstep(std::clamp((3 - d) / 3.4, 0.0, 1.0)); }

// A capsule with round ends from (x1, y1) to (x2, y2).
inline double segmentDistance(double px, double py, double x1, double y1, double x2, double y2, double width) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / l2, 0.0, 1.0) : 0;
  return length(px - (x1 + t * dx), py - (y1 + t * dy)) - width / 2;
}

inline double ringDistance(double px, double py, double cx, double cy, double r, double width) {
  return std::fabs(length(px - cx, py - cy) - r) - width / 2;
}

inline double discDistance(double px, double py, double cx, double cy, double r) {
  return length(px - cx, py - cy) - r;
}

inline double boxDistance(double px, double py, double cx, double cy, double hw, double hh) {
  return std::max(std::fabs(px - cx) - hw, std::fabs(py - cy) - hh);
}

// A 0.9-unit-thick arc of half length l whose middle hangs lowest.
inline double waveDistance(double px, double py, double cx, double cy, double l) {
  const double dx = px - cx;
  return std::max(std::fabs(dx) - l, std::fabs(py - cy + 0.014 * dx * dx) - 0.45);
}

}  // namespace auralind
