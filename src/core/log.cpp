/*
 * Writes log lines to standard error. LogLine joins prefix, text and newline into one string
 * before handing it to WriteStderr, so a line normally leaves in a single write.
 */
#include "core/log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace pelmor::core {

void WriteStderr(std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    // Partial writes continue from where they stopped; an error drops the remainder silently.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string LogPrefix(long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void LogLine(std::string_view text) {
  std::string line = LogPrefix(static_cast<long long>(std::time(nullptr)));
  line += text;
  if (line.empty() || line.back() != '\n') line += '\n';
  WriteStderr(line);
}

}  // namespace pelmor::core
