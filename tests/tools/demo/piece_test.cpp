/*
 * Generates the demo piece at several sample rates and inspects the returned samples directly, one
 * second per event, for panning, level, fades and repeatability.
 */
#include "tools/demo/piece.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor::demo {
namespace {

TEST(DemoPiece, EveryEventIsHardPannedAndTheOtherChannelIsSilent) {
  for (int rate : {44100, 48000, 96000}) {
    SCOPED_TRACE(rate);
    const Stereo s = GeneratePiece(rate);
    // Fatal checks, because the loops below index both channels without looking at their size
    // again.
    ASSERT_EQ(s.left.size(), static_cast<size_t>(kPieceSeconds * rate));
    ASSERT_EQ(s.right.size(), s.left.size());
    for (int event = 0; event < 8; ++event) {
      const std::vector<float>& on = event % 2 == 0 ? s.left : s.right;
      const std::vector<float>& off = event % 2 == 0 ? s.right : s.left;
      float peakOn = 0;
      float peakOff = 0;
      // At 44100 Hz event 3 covers samples 132300 to 176399.
      for (int64_t i = event * int64_t{rate}; i < (event + 1) * int64_t{rate}; ++i) {
        peakOn = std::max(peakOn, std::fabs(on[static_cast<size_t>(i)]));
        peakOff = std::max(peakOff, std::fabs(off[static_cast<size_t>(i)]));
      }
      EXPECT_GT(peakOn, 0.4f) << "event " << event;
      EXPECT_LE(peakOn, 0.5f) << "event " << event;
      // Compared with exact zero, so even a faint leak into the other channel fails.
      EXPECT_EQ(peakOff, 0.0f) << "event " << event;
    }
  }
}

TEST(DemoPiece, EventsFadeInAndOutWithoutClicks) {
  const Stereo s = GeneratePiece(48000);
  EXPECT_EQ(s.left[0], 0.0f);
  EXPECT_EQ(s.right[48000], 0.0f);
  // 0.8 s of sound, then silence until the next second.
  EXPECT_EQ(s.left[48000 * 8 / 10 + 10], 0.0f);
  // The 10 ms fade-in of a noise burst (event 4, left) bounds each sample.
  const int fade = 480;
  for (int i = 0; i < fade; ++i) {
    // The limit is 0.25 at i = 240, and only the 1e-6 of slack at i = 0.
    ASSERT_LE(std::fabs(s.left[4 * 48000 + i]), 0.5f * i / fade + 1e-6f) << i;
  }
}

TEST(DemoPiece, TheSameRateGivesTheSameSamples) {
  const Stereo a = GeneratePiece(44100);
  const Stereo b = GeneratePiece(44100);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.right, b.right);
}

}  // namespace
}  // namespace pelmor::demo
