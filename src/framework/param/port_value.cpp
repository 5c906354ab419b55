/*
 * Brings a value into the parameter's range, then mirrors it for an inverted port; the mirror
 * undoes itself, so both directions share it.
 */
#include "framework/param/port_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelmor::param {

namespace {

double turned(const Parameter& p, bool inverted, double v) { return inverted ? p.Max + p.Min - v : v; }

}  // namespace

double PlainOfPortValue(const Parameter& p, bool inverted, float value) {
  // Left to the toggle test below, NaN would compare false and read as lo.
  if (std::isnan(value)) return std::numeric_limits<double>::quiet_NaN();
  const double lo = std::min(p.Min, p.Max), hi = std::max(p.Min, p.Max);
  // A toggle is on above zero, as LV2 reads lv2:toggled.
  const double v = p.StepCount == 1 ? (value > 0 ? hi : lo) : std::clamp(static_cast<double>(value), lo, hi);
  return turned(p, inverted, v);
}

double PortValueOf(const Parameter& p, bool inverted, double plain) {
  // std::clamp needs lo <= hi, whichever way round Min and Max are.
  const double lo = std::min(p.Min, p.Max), hi = std::max(p.Min, p.Max);
  return turned(p, inverted, std::clamp(plain, lo, hi));
}

}  // namespace pelmor::param
