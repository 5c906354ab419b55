// A readable stack trace of the calling thread.
#pragma once

#include <string>

namespace pelmor::runtime {

// One frame per line ("#N function+offset (module)"), demangled where
// possible; `skip` leaves out the innermost frames.
std::string StackTrace(int skip = 0);

}  // namespace pelmor::runtime
