// Readable stack traces: of the calling thread, and of the last exception
// thrown by this binary's own code on the calling thread.
#pragma once

#include <string>

namespace pelmor::runtime {

// One frame per line ("#N function+0xOFF (module+0xOFF)"), demangled, with
// names of hidden functions read from the module's symbol table; `skip`
// leaves out the innermost frames.
std::string StackTrace(int skip = 0);

// The trace recorded when `object` (a thrown exception object) was thrown on
// this thread, or empty when no trace of it was recorded. Throws are recorded
// in binaries linked with -Wl,--wrap=__cxa_throw (the plug-in module and the
// runtime's tests).
std::string ThrowTrace(const void* object);

}  // namespace pelmor::runtime
