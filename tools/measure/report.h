// The measurement as text: the compact table for the terminal and the CSV.
#pragma once

#include <string>
#include <vector>

#include "tools/measure/room.h"
#include "tools/measure/separation.h"

namespace pelmor::measure {

// What was measured, for headings.
struct Conditions {
  std::string effect;    // the plug-in class's name
  std::string settings;  // "program \"Default\"", then any --set edits
  double rate = 0;
  Room room;
  bool roomFromEffect = true;  // the effect's own distances, not --room
  double position = 0;         // cm to the right of the centre line
  BandRange band;              // the bands the near ear's mean change is taken over
};

// "1 m apart, listener at 1 m"-style description of the room and head.
std::string DescribeRoom(const Conditions& s);

// The effect's gain over the room alone at the listening position (room
// minus effect, dB, per band): where it helps most, the run of bands around
// that where it helps by at least kClearGain, and where it hurts most.
inline constexpr double kClearGain = 1.0;
struct Verdict {
  size_t best = 0;  // band of the largest gain
  double bestGain = 0;
  size_t from = 0, to = 0;  // bands, inclusive; valid when bestGain >= kClearGain
  size_t worst = 0;         // band of the largest loss
  double worstLoss = 0;     // dB, >= 0
};
Verdict Summarise(const Measurement& m, double position);
// The verdict in one or two sentences.
std::vector<std::string> VerdictLines(const Measurement& m, const Verdict& v);

// The colouring at the listening position (see Colouring): its lowest and
// highest band over the range.
struct ColouringSpan {
  double low = 0;
  double high = 0;
};
ColouringSpan SpanOf(const Measurement& m, double position, const BandRange& range);
// "At the near ear it changes the level by −1.8 to +2.4 dB over 200 Hz – 8 kHz, once its mean is taken out."
std::string ColouringLine(const Measurement& m, const Conditions& s);

// "630 Hz", "1.25 kHz".
std::string BandName(const Band& b);

// Per band: the room alone and with the effect at the listening position,
// the worse side with the head moved by each offset step, and the near ear's
// colouring at the listening position.
std::string Table(const Measurement& m, const Conditions& s);

// One row per band and head offset, both inputs: room, effect and the near
// ear's level change.
std::string Csv(const Measurement& m);

}  // namespace pelmor::measure
