/*
 * Draws a bar by rewriting one terminal line in place: Update redraws when the whole percentage
 * changes, and Finish, which the destructor also calls, wipes the line.
 */
#include "tools/cli/progress.h"

#include <unistd.h>

#include <algorithm>

#include "core/format.h"

namespace pelmor::cli {

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

Progress::Progress(bool enabled, std::FILE* out, std::string label)
    : enabled_(enabled && out != nullptr), out_(out), label_(std::move(label)) {}

Progress::~Progress() { Finish(); }

std::string Progress::Bar(std::string_view label, double fraction) {
  constexpr int kWidth = 30;
  fraction = std::clamp(fraction, 0.0, 1.0);
  const int filled = static_cast<int>(fraction * kWidth);
  std::string bar(label);
  bar += " [";
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '-');
  bar += "] ";
  const int pct = static_cast<int>(fraction * 100);
  bar += core::Format("%3d%%", pct);
  return bar;
}

void Progress::Update(int64_t done, int64_t total) {
  if (!enabled_ || total <= 0) return;
  const double fraction = static_cast<double>(done) / static_cast<double>(total);
  const int pct = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
  // With rising counts this limits a job to 101 redraws, for 0 to 100, however many blocks it has.
  if (pct == shown_) return;
  shown_ = pct;
  std::fprintf(out_, "\r%s", Bar(label_, fraction).c_str());
  std::fflush(out_);
}

void Progress::Finish() {
  // A negative shown_ means nothing is on screen, so a second call, such as the destructor's,
  // writes nothing.
  if (!enabled_ || shown_ < 0) return;
  std::fprintf(out_, "\r\033[K");
  std::fflush(out_);
  shown_ = -1;
}

}  // namespace pelmor::cli
