/*
 * Works out where the loudspeakers stand, whether the head fits between them, and which room the
 * effect settles on. CheckRoom should accept a room before it is simulated, since the head model
 * needs each source outside the sphere.
 */
#include "tools/measure/room.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "tools/common/fail.h"

namespace pelmor::measure {

Point LoudspeakerPosition(const Room& room, Speaker s) {
  const double half = room.spacing / 2.0;
  // The distance is the hypotenuse: spacing 100 and distance 100 give a depth of 86.6 cm. The
  // floor at 0 keeps a too wide room from yielding NaN.
  const double depth = std::sqrt(std::max(0.0, room.distance * room.distance - half * half));
  return Point{s == Speaker::Left ? -half : half, depth};
}

core::Error CheckRoom(const Room& room, double radius, double minOffset, double maxOffset) {
  // The negated comparisons also refuse NaN, which a plain `<= 0` would let through.
  if (!(room.spacing > 0) || !(room.distance > 0) || !std::isfinite(room.spacing) || !std::isfinite(room.distance)) {
    return tools::Fail(ErrGeometry, "the loudspeaker spacing and the listening distance must be positive, got %s and %s cm",
                       core::FormatShortest(room.spacing), core::FormatShortest(room.distance));
  }
  if (room.spacing > 2.0 * room.distance) {
    return tools::Fail(ErrGeometry,
                       "loudspeakers %s cm apart cannot both be %s cm from the listener: the spacing can be at most "
                       "twice the distance",
                       core::FormatShortest(room.spacing), core::FormatShortest(room.distance));
  }
  // The head comes closest to a loudspeaker where its offset is nearest the
  // loudspeaker's own.
  for (Speaker s : {Speaker::Left, Speaker::Right}) {
    const Point p = LoudspeakerPosition(room, s);
    // std::clamp needs minOffset <= maxOffset. With a loudspeaker at x = -50 and offsets from -10
    // to 10, the closest head is at -10.
    const double offset = std::clamp(p.x, minOffset, maxOffset);
    if (std::hypot(p.x - offset, p.y) <= radius) {
      return tools::Fail(ErrGeometry,
                         "a head of radius %s cm at a lateral offset of %s cm would touch a loudspeaker %s cm away",
                         core::FormatShortest(radius), core::FormatShortest(offset),
                         core::FormatShortest(room.distance));
    }
  }
  return {};
}

// The order decides the outcome. From 100/100 with spacing 300 and distance 120, spacing last
// gives 300/150, because the distance is pulled up; distance last gives 240/120, because the
// spacing is pulled down.
Room ResolveEffectRoom(double spacing, double distance, bool spacingEditedLast, const Room& start) {
  Room r = start;
  const auto applySpacing = [&] {
    if (spacing == start.spacing || spacing == r.spacing) return;
    r.spacing = spacing;
    r.distance = std::max(r.distance, spacing / 2.0);
  };
  const auto applyDistance = [&] {
    if (distance == start.distance || distance == r.distance) return;
    r.distance = distance;
    r.spacing = std::min(r.spacing, 2.0 * distance);
  };
  if (spacingEditedLast) {
    applyDistance();
    applySpacing();
  } else {
    applySpacing();
    applyDistance();
  }
  return r;
}

std::string FormatDistance(double cm) {
  if (cm >= 100) return core::FormatPrecision(std::nearbyint(cm) / 100.0, 3) + " m";
  return core::FormatPrecision(cm, 4) + " cm";
}

}  // namespace pelmor::measure
