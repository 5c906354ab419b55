// Parsing of frequency texts such as "2.5 kHz" or "440Hz".
#pragma once

#include <string_view>

#include "core/result.h"

namespace pelmor::param {

// Plain value in hertz of a frequency text: blanks around the text are
// ignored, "kHz"/"khz" multiply by 1000, "Hz"/"hz" are dropped.
core::Result<double> FrequencyParser(std::string_view text);

}  // namespace pelmor::param
