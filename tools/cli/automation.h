// Automation files: one parameter change per line, delivered at its time.
//
//   # comment
//   TIME NAME=TEXT          e.g.  2.5 Listener Distance=1.5 m
//   TIME, NAME, TEXT        e.g.  2500ms, 1, 150 cm
//
// TIME is seconds ("2.5", "2.5s"), milliseconds ("2500ms") or a sample index
// ("120000smp"); NAME is a parameter name or id; TEXT is the value as the
// plug-in displays it. Values change in steps at their times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/result.h"

namespace pelmor::cli {

inline constexpr core::ErrorKind ErrAutomation{"automation: malformed line"};

struct AutomationTime {
  enum class Unit { Seconds, Samples };
  Unit unit = Unit::Seconds;
  double seconds = 0;   // Unit::Seconds
  int64_t samples = 0;  // Unit::Samples

  // The sample index at `sampleRate` (seconds are rounded to the nearest sample).
  int64_t ToSample(double sampleRate) const;
};

struct AutomationLine {
  int line = 0;  // 1-based line number in the file
  AutomationTime time;
  std::string parameter;
  std::string value;
};

// Parses a time token ("1.5", "1.5s", "250ms", "48000smp").
core::Result<AutomationTime> ParseTime(std::string_view token);

// Parses a whole file; the first malformed line fails with its number.
// `source` names the file in messages.
core::Result<std::vector<AutomationLine>> ParseAutomation(std::string_view text, std::string_view source);

}  // namespace pelmor::cli
