// The geometry of the editor's slide switches around a switch's centre in
// the control table: the picture, its outline, its label and its hit area.
#pragma once

#include <cmath>

#include "auralind/controls/controls.h"

namespace auralind {

inline constexpr double kSwitchHalfWidth = 21, kSwitchHalfHeight = 10;  // the picture
// The amber outline round the picture: one unit wider, fully rounded.
inline constexpr double kSwitchOutlineGrow = 1;
inline constexpr double kSwitchLabelLeft = 71;  // the label's centre, left of the switch's
inline constexpr double kSwitchLabelSize = 12.5;
// The hit area takes in the label: from 100 units left of the centre to 23
// right of it (408 … 531 for the switches at 508), 12 above and below.
inline constexpr double kSwitchHitLeft = 100, kSwitchHitRight = 23, kSwitchHitHalfHeight = 12;

inline bool switchHit(const facePlace& place, double x, double y) {
  return x >= place.x - kSwitchHitLeft && x <= place.x + kSwitchHitRight &&
         std::fabs(y - place.y) <= kSwitchHitHalfHeight;
}

}  // namespace auralind
