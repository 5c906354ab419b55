// The measurement as a picture: crosstalk per band on a log-frequency axis,
// the room alone and the effect at each head offset, and under it the near
// ear's colouring, in the editor's look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "tools/measure/report.h"
#include "tools/measure/separation.h"

namespace pelmor::measure {

inline constexpr int kPlotWidth = 1200;
inline constexpr int kPlotHeight = 900;

// RGBA pixels, kPlotWidth x kPlotHeight; the labels in the embedded
// Liberation Sans.
std::vector<uint8_t> PlotPixels(const Measurement& m, const Conditions& s);

// The plot encoded as PNG.
core::Result<std::string> PlotPng(const Measurement& m, const Conditions& s);

}  // namespace pelmor::measure
