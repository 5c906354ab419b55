// Waiting in tests for what other threads or processes bring about, and
// counting this process's threads.
#pragma once

#include <dirent.h>

#include <chrono>
#include <thread>

namespace pelmor::testing {

// The threads of this process (its /proc/self/task entries); -1 when they
// cannot be read.
inline int ThreadCount() {
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// Asks `done` every `poll` until it holds or `seconds` have passed; whether
// it held. (A joined thread may stay listed in /proc for a moment, so thread
// counts are waited for too.)
template <class Pred>
bool Eventually(Pred done, int seconds = 5, std::chrono::milliseconds poll = std::chrono::milliseconds(2)) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace pelmor::testing
