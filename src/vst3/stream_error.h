// A failed call on a host IBStream.
#pragma once

#include <string_view>

#include "core/error.h"
#include "vst3/types.h"

namespace pelmor::vst3 {

// The operation ("read", "write", "seek" or "tell") and the host's result.
// As an error its text is "vst3: stream <op> failed with tresult 0x<code>"
// and it tests as ErrStreamFailure.
struct StreamError {
  std::string_view op;
  tresult code;

  core::Error ToError() const;
};

}  // namespace pelmor::vst3
