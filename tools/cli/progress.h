// A one-line progress bar on standard error, drawn only when it is a terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pelmor::cli {

class Progress {
 public:
  // `enabled` false draws nothing (standard error is not a terminal).
  Progress(bool enabled, std::FILE* out, std::string label);
  ~Progress();

  // Shows `done` of `total` (total <= 0: unknown, nothing is drawn).
  void Update(int64_t done, int64_t total);
  // Clears the line.
  void Finish();

  // The bar for a fraction, e.g. "render [##########----------]  50%".
  static std::string Bar(std::string_view label, double fraction);

 private:
  bool enabled_;
  std::FILE* out_;
  std::string label_;
  int shown_ = -1;  // last drawn percentage
};

// True when standard error is a terminal.
bool StderrIsTerminal();

}  // namespace pelmor::cli
