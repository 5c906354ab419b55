// Diagnostics on standard error.
#pragma once

#include <string>
#include <string_view>

#include "core/format.h"

namespace pelmor::core {

// Writes `text` to standard error as it is, in one write.
void WriteStderr(std::string_view text);

// The process-wide log: one line prefixed with local "YYYY/MM/DD hh:mm:ss ".
void LogLine(std::string_view text);

template <class... A>
void Logf(std::string_view fmt, const A&... args) {
  LogLine(Format(fmt, args...));
}

// The local-time prefix of log lines, for a given Unix time.
std::string LogPrefix(long long unixSeconds);

}  // namespace pelmor::core
