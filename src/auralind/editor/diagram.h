// The loudspeaker diagram of the graphite skin: two loudspeakers above a
// listener's head and shoulders, the direct paths to the near ears and the
// crosstalk paths to the far ears, dashed once per recursion step and
// interrupted by a cross-out mark (plain lines in bypass). Its input is also
// the key under which its drawing is cached.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace auralind {

struct diagram {
  double speaker = 0;   // loudspeaker distance, cm
  double listener = 0;  // listener distance, cm
  double db = 0;        // attenuation per step, dB
  int steps = 0;        // recursion steps
  bool bypass = false;

  bool operator==(const diagram&) const = default;

  // Takes the normalised value of the parameter `id`: the two distances,
  // the recursion steps, the attenuation and bypass; others are ignored.
  void feed(std::uint32_t id, double value);
};

// Where the set-up stands: loudspeakers at (110 ± halfSpacing, 81), the head
// centred at (110, headY).
struct diagramGeometry {
  double halfSpacing;
  double headY;
};
diagramGeometry geometry(const diagram& d);

// What the drawing is made of, in face coordinates. Lines and rings are
// glowing amber strokes; a blot is the black disc under the cross-out mark.
struct diagramLine {
  double x1, y1, x2, y2, width, strength;
};
struct diagramRing {
  double x, y, r, width;
};
struct diagramWave {
  double x, y, halfLength;  // centre and half length of a sound-wave arc
};
struct diagramBlot {
  double x, y, r;
};
using diagramShape = std::variant<diagramLine, diagramRing, diagramWave, diagramBlot>;

// The drawing in painting order.
std::vector<diagramShape> drawing(const diagram& d);

}  // namespace auralind
