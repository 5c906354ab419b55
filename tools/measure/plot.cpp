#include "tools/measure/plot.h"

namespace pelmor::measure {
std::vector<uint8_t> PlotPixels(const Measurement&, const Setup&) {
  return std::vector<uint8_t>(size_t{kPlotWidth} * kPlotHeight * 4);
}
core::Result<std::string> PlotPng(const Measurement& m, const Setup& s) {
  auto p = PlotPixels(m, s);
  return std::string(p.begin(), p.end());
}
}  // namespace pelmor::measure
