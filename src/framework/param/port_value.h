// A parameter's plain value as a host's control port carries it, and back:
// a value in the parameter's own units, kept to its range, where an
// inverted port stands for Max + Min − v (LV2's `enabled` over Bypass).
#pragma once

#include "framework/param/parameter.h"

namespace pelmor::param {

// The plain value a port value stands for: clamped to the range (±inf to its
// ends), a toggle (one step) on above zero, an inverted port turned round;
// NaN for NaN, which stands for no value.
double PlainOfPortValue(const Parameter& p, bool inverted, float value);

// The port value that stands for a plain value, which is first clamped to
// the range.
double PortValueOf(const Parameter& p, bool inverted, double plain);

}  // namespace pelmor::param
