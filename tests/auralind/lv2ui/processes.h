// Programs a test runs beside it (a JACK server, a host, its clients): each
// in a process of its own with the test's environment plus a few variables,
// its standard output in a file, ended with SIGTERM (then SIGKILL) when it
// goes and killed with the test binary however that ends.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace auralind::testing {

// True when `name` is an executable on PATH.
bool onPath(const std::string& name);

class process {
 public:
  // Starts argv[0] (looked up on PATH); Running() is false when it did not start.
  process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& output);
  ~process();
  process(const process&) = delete;
  process& operator=(const process&) = delete;

  bool Running();
  // SIGTERM, then SIGKILL after `graceMs`; the exit status when the process
  // exited by itself (nullopt when it was killed by a signal).
  std::optional<int> Stop(int graceMs = 5000);
  // Waits (bounded) for it to exit by itself.
  std::optional<int> Wait(int timeoutMs);
  // What it has written to standard output so far.
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  std::string output_;
  std::optional<int> status_;  // once reaped: the raw wait status
};

}  // namespace auralind::testing
