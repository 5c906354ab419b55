// Processing samples through a bundle directly with the host library, as a
// reference for what the command-line tool writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/support.h"

namespace pelmor::tools_test {

// Loads `bundle`, sets each (parameter, display text) through the
// controller and as a change at frame 0, and processes `input` (stereo) in
// blocks of `block` frames, feeding silence for the latency and dropping
// the first latency frames of the output.
Audio ProcessDirect(const std::string& bundle, const Audio& input, int block,
                    const std::vector<std::pair<std::string, std::string>>& settings = {});

}  // namespace pelmor::tools_test
