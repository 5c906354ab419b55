/*
 * Turns a failed stream call into a core::Error that names the operation and its result.
 */
#include "vst3/stream_error.h"

#include "core/format.h"
#include "vst3/error_codes.h"

namespace pelmor::vst3 {

// The cast prints negative results as plain hex: -1 becomes 0xFFFFFFFF.
core::Error StreamError::ToError() const {
  return core::Error::WithText(core::Format("vst3: stream %s failed with tresult 0x%08X", op, static_cast<uint32>(code)),
                               ErrStreamFailure);
}

}  // namespace pelmor::vst3
