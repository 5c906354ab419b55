// The listening room as the measurement sees it: two loudspeakers `spacing`
// cm apart, each `distance` cm from the centre of the listener's head when
// the head is on the centre line; the head moves sideways by an offset.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"
#include "tools/measure/head_model.h"

namespace pelmor::measure {

inline constexpr core::ErrorKind ErrGeometry{"measure: impossible geometry"};

// The effect's parameters that hold its own room.
inline constexpr std::string_view kSpacingParameter = "Loudspeaker Distance";
inline constexpr std::string_view kDistanceParameter = "Listener Distance";

enum class Speaker { Left, Right };

struct Room {
  double spacing = 100;   // cm between the loudspeakers
  double distance = 100;  // cm from the centred listener to each loudspeaker
};

// A loudspeaker's position; the centred head is at the origin, facing +y.
Point LoudspeakerPosition(const Room& room, Speaker s);

// Refuses rooms that cannot exist: distances that are not positive and
// finite, a spacing wider than twice the distance, or a loudspeaker that the
// head (radius `radius`) would touch at any lateral offset from
// `minOffset` to `maxOffset` cm.
core::Error CheckRoom(const Room& room, double radius, double minOffset, double maxOffset);

// The distances the effect's cascade runs with on a fresh instance after
// its two distance parameters were set to `spacing` and `distance`: it
// applies the distance edited last after the other, and each applied one
// pulls the other into range (the spacing at most twice the distance); a
// parameter still at its starting value is not applied at all.
Room ResolveEffectRoom(double spacing, double distance, bool spacingEditedLast, const Room& start);

// "77 cm", "1 m", "1.56 m": the way the effect shows distances.
std::string FormatDistance(double cm);

}  // namespace pelmor::measure
