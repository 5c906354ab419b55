#include "tools/measure/room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelmor::measure {
namespace {

TEST(Room, LoudspeakersStandAtTheDistanceFromTheCentredHead) {
  const Room r{100, 100};
  const Point left = LoudspeakerPosition(r, Speaker::Left), right = LoudspeakerPosition(r, Speaker::Right);
  EXPECT_DOUBLE_EQ(left.x, -50);
  EXPECT_DOUBLE_EQ(right.x, 50);
  EXPECT_NEAR(std::hypot(right.x, right.y), 100, 1e-12);
  EXPECT_DOUBLE_EQ(left.y, right.y);
}

TEST(Room, ImpossibleGeometryIsRefused) {
  const struct {
    Room room;
    bool ok;
  } cases[] = {
      {{100, 100}, true},   {{200, 100}, true},  // side by side with the head: still a room
      {{201, 100}, false},  {{0, 100}, false},   {{100, 0}, false},
      {{-1, 100}, false},   {{100, std::numeric_limits<double>::infinity()}, false},
      {{20, 12}, false},    // a head moved 10 cm reaches a loudspeaker
      {{20, 25}, true},
      {{10, 10}, false},    // a head moved 5 cm, right under a loudspeaker, touches it
  };
  for (const auto& c : cases) {
    const core::Error err = CheckRoom(c.room, kHeadRadius, -10, 10);
    EXPECT_EQ(err.Ok(), c.ok) << c.room.spacing << "," << c.room.distance << ": " << err.String();
    if (!c.ok) {
      EXPECT_TRUE(err.Is(ErrGeometry));
    }
  }
  EXPECT_NE(CheckRoom({300, 100}, kHeadRadius, -10, 10).String().find("at most twice the distance"),
            std::string::npos);
}

TEST(Room, TheEffectResolvesASpacingWiderThanTwiceTheDistanceLikeItsCascade) {
  const Room start{100, 100};
  const struct {
    double spacing, distance;
    bool spacingLast;
    Room want;
  } cases[] = {
      {100, 100, false, {100, 100}},
      {77, 65, false, {77, 65}},     // a factory program
      {100, 30, false, {60, 30}},    // the listener moved in: the loudspeakers follow
      {300, 100, true, {300, 150}},  // the loudspeakers moved apart: the listener follows
      {300, 120, true, {300, 150}},
      {300, 120, false, {240, 120}},  // the distance edited last wins
      {300, 100, false, {300, 150}},  // a distance still at its start is never applied, so it yields
      {100, 30, true, {60, 30}},      // likewise a spacing still at its start
  };
  for (const auto& c : cases) {
    const Room got = ResolveEffectRoom(c.spacing, c.distance, c.spacingLast, start);
    EXPECT_DOUBLE_EQ(got.spacing, c.want.spacing) << c.spacing << "," << c.distance;
    EXPECT_DOUBLE_EQ(got.distance, c.want.distance) << c.spacing << "," << c.distance;
  }
}

TEST(Room, DistancesReadLikeTheEffectShowsThem) {
  EXPECT_EQ(FormatDistance(100), "1 m");
  EXPECT_EQ(FormatDistance(155.5), "1.56 m");
  EXPECT_EQ(FormatDistance(77), "77 cm");
  EXPECT_EQ(FormatDistance(99.5), "99.5 cm");
}

}  // namespace
}  // namespace pelmor::measure
