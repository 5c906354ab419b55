// One point of parameter automation inside a block.
#pragma once

#include <cstdint>

namespace pelmor::process {

struct ParameterChange {
  uint32_t ParamID = 0;
  double Value = 0;  // normalised
  int32_t SampleOffset = 0;  // relative to the block start
};

}  // namespace pelmor::process
