// The measurement as text: the compact table for the terminal and the CSV.
#pragma once

#include <string>

#include "tools/measure/room.h"
#include "tools/measure/separation.h"

namespace pelmor::measure {

// What was measured, for headings.
struct Setup {
  std::string effect;    // the plug-in class's name
  std::string settings;  // "program \"Default\"", then any --set edits
  double rate = 0;
  Room room;
  bool roomFromEffect = true;  // the effect's own distances, not --room
  double position = 0;         // cm to the right of the centre line
};

// "1 m apart, listener at 1 m"-style description of the room and head.
std::string DescribeRoom(const Setup& s);

// Per band: the room alone and with the effect at the listening position,
// and the worse side with the head moved by each offset step.
std::string Table(const Measurement& m, const Setup& s);

// One row per band and head offset, both inputs, room and effect.
std::string Csv(const Measurement& m);

}  // namespace pelmor::measure
