// The fatal-error guard of every boundary entry: nothing raised inside the
// plug-in ever unwinds into the host.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace pelmor::runtime {

// Writes "pelmor: panic in <entry>: <what>\n<stack trace>\n" to standard
// error. The trace is the one recorded where `thrown` was thrown, when there
// is one, else the reporting thread's own.
void ReportPanic(std::string_view entry, std::string_view what, const void* thrown = nullptr) noexcept;

// Runs fn(); anything it throws is reported under `entry` and `fallback`
// is returned instead. Costs nothing on the normal path.
template <class R, class F>
R Guarded(std::string_view entry, R fallback, F&& fn) noexcept {
  try {
    return std::forward<F>(fn)();
  } catch (const std::exception& e) {
    ReportPanic(entry, e.what(), dynamic_cast<const void*>(&e));
  } catch (...) {
    ReportPanic(entry, "unknown exception");
  }
  return fallback;
}

template <class F>
void GuardedVoid(std::string_view entry, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
  } catch (const std::exception& e) {
    ReportPanic(entry, e.what(), dynamic_cast<const void*>(&e));
  } catch (...) {
    ReportPanic(entry, "unknown exception");
  }
}

}  // namespace pelmor::runtime
