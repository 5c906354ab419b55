// The graphite skin of the crosstalk editor: a dark brushed-metal plate with
// pictured knobs, glowing amber pointers and read-outs in black wells, two
// pictured slide switches and, in a black display window, the loudspeaker
// diagram.
//
// Painting works in two layers. The plate — the background picture with
// every static element (title, labels, wells, ticks, knob shadows and knobs,
// the filter-type read-out, the switch labels) — is prepared once per frame
// size and scale. Each paint copies it into the frame and draws the dynamic
// elements over it: per dial its pointer and read-out, per switch its
// picture, and the diagram. Dials and the diagram are cached parts, redrawn
// only when what they show changes.
#pragma once

#include <span>

#include "core/rect.h"
#include "panel/panelkit/description.h"
#include "panel/panelskin/brush.h"
#include "panel/panelskin/image.h"

namespace auralind {

class graphite : public pelmor::panelkit::Skin {
 public:
  // Paints the whole face into `image` at `scale` device pixels per unit;
  // `states` has one entry per widget in panel order.
  void Paint(const pelmor::panelskin::Image& image, double scale,
             std::span<const pelmor::panelkit::State> states) override;
  // The face has no animation: it changes only with the states.
  bool Tick() override { return false; }

  // The prepared plate (empty before the first paint).
  const pelmor::panelskin::Image& Plate() const { return plate_; }

 private:
  void prepare(const pelmor::core::Rect& bounds, double scale);

  pelmor::panelskin::Brush brush_;
  pelmor::panelskin::Image plate_;
};

}  // namespace auralind
