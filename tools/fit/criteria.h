// What `auralind fit` asks of a setting: as little crosstalk as possible at
// the worse ear, over the bands that count and the head positions of the
// sweet spot, with two limits at the sweet spot itself: no band clearly
// worse than the room alone, and no colouring of the near ear beyond a few
// dB once its overall level is taken out.
#pragma once

#include <string>
#include <vector>

#include "tools/measure/bands.h"
#include "tools/measure/separation.h"

namespace pelmor::fit {

inline constexpr double kMaxLoss = 1.0;       // dB a band may be worse than the room alone
inline constexpr double kMaxColouring = measure::kColouringLimit;  // dB either way
inline constexpr int kHeadPositions = 10;

struct Criteria {
  measure::BandRange band;
  double sweetSpot = 5;  // cm either side of the centre
};

// The head positions the objective averages over, in cm: the middles of
// kHeadPositions equal stretches of -sweetSpot .. +sweetSpot, so that they
// stand evenly for the whole sweet spot (only the centre when it is 0).
std::vector<double> HeadPositions(double sweetSpot);
// The offsets a setting is heard at: the head positions and the centre, in
// ascending order.
std::vector<double> HeardAt(double sweetSpot);

// A setting judged on the figures of the bands in the range at the head
// positions.
struct Score {
  double objective = 0;       // dB, mean worse-ear crosstalk over bands and head positions (lower is better)
  double gainCentre = 0;      // dB, mean over the bands of the room's minus the effect's worse ear, centred
  double gainAcross = 0;      // the same, averaged over the head positions
  std::vector<double> loss;   // per band: dB the effect is worse than the room alone, centred
  std::vector<double> colour; // per band and side (left, right): the near ear's colouring in dB, centred

  // Per constraint, how far it is broken (> 0) or met (<= 0): every band's
  // loss against kMaxLoss, then every colouring against kMaxColouring.
  std::vector<double> Margins() const;
  // The sum of the broken margins; 0 when every constraint holds.
  double Violation() const;
  bool Meets() const { return Violation() == 0; }
};

// `figures` are [offset][band] for `bands` (all in the range) at the
// offsets HeardAt(sweetSpot).
Score Assess(const std::vector<std::vector<measure::BandFigures>>& figures, const std::vector<measure::Band>& bands,
             double sweetSpot);

// The broken constraints in words, e.g. "worse than the room alone (at most
// 1 dB) at 8 kHz by 2.3 dB; near ear coloured beyond ±3 dB at 200 Hz by
// +4.1 dB"; empty when all hold.
std::string DescribeBroken(const Score& s, const std::vector<measure::Band>& bands);

}  // namespace pelmor::fit
