// The demo piece: a short generated stereo signal that shows what crosstalk
// cancellation does — hard-panned tones and noise bursts, each channel alone.
#pragma once

#include <cstdint>
#include <vector>

namespace pelmor::demo {

struct Stereo {
  int sampleRate = 0;
  std::vector<float> left;
  std::vector<float> right;
};

inline constexpr double kPieceSeconds = 8.0;

// The piece at `sampleRate`: eight one-second events alternating left and
// right (tones at 220, 330, 440 and 660 Hz, then noise bursts), each with
// 10 ms fades and a short silence after it, peaking at -6 dBFS. The same
// rate always gives the same samples.
Stereo GeneratePiece(int sampleRate);

}  // namespace pelmor::demo
