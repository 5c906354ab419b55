// The fit as a picture, in the style of `auralind measure`'s: the crosstalk
// of the start and of the result, at the sweet spot and across it, over the
// room's own, and under it the near ear's colouring of both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "tools/fit/criteria.h"
#include "tools/measure/bands.h"
#include "tools/measure/room.h"

namespace pelmor::fit {

inline constexpr int kFitPlotWidth = 1200;
inline constexpr int kFitPlotHeight = 900;

// Per band of `bands`, in dB.
struct Curves {
  std::vector<double> centre;  // the worse ear, centred
  std::vector<double> across;  // the worse ear, averaged over the head positions
  std::vector<double> colour;  // the near ear's colouring, centred (the side farther from 0)
};

struct PlotData {
  std::string effect;    // the class's name
  std::string start;     // what the start is, e.g. "program \"Default\""
  std::vector<std::string> settings;  // the result, e.g. "Recursion Steps 9"
  std::string summary;   // the summary line
  measure::Room room;
  double rate = 48000;
  Criteria criteria;
  std::vector<measure::Band> bands;
  std::vector<double> roomAlone;  // the room's worse ear, centred
  Curves before, after;
};

// RGBA pixels, kFitPlotWidth x kFitPlotHeight.
std::vector<uint8_t> FitPlotPixels(const PlotData& d);
core::Result<std::string> FitPlotPng(const PlotData& d);

}  // namespace pelmor::fit
