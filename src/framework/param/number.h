// Reading decimal numbers from display text.
#pragma once

#include <string_view>

#include "core/result.h"

namespace pelmor::param {

// Parses `text` exactly as given (no trimming) as a decimal floating-point
// number: an optional sign, digits with an optional point, an optional
// exponent. Infinities, NaN and anything else fail with an error that tests
// as ErrInvalidNumber; a magnitude beyond the 64-bit range fails as well,
// one below it reads as zero.
core::Result<double> ParseFloat(std::string_view text);

}  // namespace pelmor::param
