// Readable stack traces: of the calling thread, and of the last exception
// thrown by this binary's own code on the calling thread. Its own library
// (pelmor_core_diagnostics): every binary that links it is linked with
// -Wl,--wrap=__cxa_throw, which routes this binary's throws through the
// recorder here.
#pragma once

#include <string>

namespace pelmor::diagnostics {

// One frame per line ("#N function+0xOFF (module+0xOFF)"), demangled, with
// names of hidden functions read from the module's symbol table; `skip`
// leaves out the innermost frames.
std::string StackTrace(int skip = 0);

// The trace recorded when `object` (a thrown exception object) was thrown on
// this thread, or empty when no trace of it was recorded (a throw from a
// shared library, or from a binary linked without the wrap).
std::string ThrowTrace(const void* object);

}  // namespace pelmor::diagnostics
