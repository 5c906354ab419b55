/*
 * Reports a caught exception on standard error; a failure while building the report falls back to
 * a fixed text, because an exception leaving this noexcept function would terminate the process.
 */
#include "runtime/guard.h"

#include "core/format.h"
#include "core/log.h"
#include "core/diagnostics/stack_trace.h"

namespace pelmor::runtime {

void ReportPanic(std::string_view entry, std::string_view what, const void* thrown) noexcept {
  try {
    std::string trace = diagnostics::ThrowTrace(thrown);
    if (trace.empty()) trace = diagnostics::StackTrace(1);
    core::WriteStderr(core::Format("pelmor: panic in %s: %v\n%s\n", entry, what, trace));
  } catch (...) {
    core::WriteStderr("pelmor: panic while reporting a panic\n");
  }
}

}  // namespace pelmor::runtime
