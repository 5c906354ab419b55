/*
 * Turns automation text into a list of timed parameter changes. ParseAutomation splits the text
 * into lines and takes each apart, ParseTime reads its time token, and ToSample converts a time
 * once the sample rate is known. Entries stay in file order, not time order, and the first bad
 * line ends parsing, so callers get the full list or an error.
 */
#include "tools/cli/automation.h"

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "core/text.h"
#include "tools/common/fail.h"

namespace pelmor::cli {
int64_t AutomationTime::ToSample(double sampleRate) const {
  if (unit == Unit::Samples) return samples;
  // At 48000 Hz, 2.5 s gives 120000; halves round away from zero.
  return static_cast<int64_t>(std::llround(seconds * sampleRate));
}

core::Result<AutomationTime> ParseTime(std::string_view token) {
  const std::string lower = core::AsciiLower(core::TrimSpace(token));
  std::string_view t = lower;
  AutomationTime time;
  const auto bad = [&] { return tools::Fail(ErrAutomation, "bad time %q (use seconds, ms or smp)", token); };
  if (t.ends_with("smp")) {
    t.remove_suffix(3);
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // from_chars stops at the first character it cannot use, so end must reach the end of the
    // token; this rejects "12xsmp" and "1.5smp".
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || n < 0) return bad();
    time.unit = AutomationTime::Unit::Samples;
    time.samples = n;
    return time;
  }
  double scale = 1.0;
  // "ms" is tested before "s", since "2500ms" also ends in "s" and would leave "2500m". The scale
  // then makes it 2.5 s.
  if (t.ends_with("ms")) {
    t.remove_suffix(2);
    scale = 0.001;
  } else if (t.ends_with("s")) {
    t.remove_suffix(1);
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also accepts "inf" and "nan", so finiteness is checked separately.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || v < 0) return bad();
  time.seconds = v * scale;
  return time;
}

core::Result<std::vector<AutomationLine>> ParseAutomation(std::string_view text, std::string_view source) {
  std::vector<AutomationLine> out;
  int number = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counted before blank and comment lines are skipped, so messages match the file's own
    // numbering.
    ++number;
    std::string_view line = core::TrimSpace(raw);
    if (line.empty() || line.front() == '#') continue;
    const auto fail = [&](std::string_view why) {
      return tools::Fail(ErrAutomation, "%s line %d: %s: %q", source, number, why, line);
    };

    // The time token ends at the first blank or comma.
    const size_t cut = line.find_first_of(" \t,");
    if (cut == std::string_view::npos) return fail("expected TIME NAME=TEXT");
    core::Result<AutomationTime> time = ParseTime(line.substr(0, cut));
    if (!time) return tools::Fail(ErrAutomation, "%s line %d: %v", source, number, time.Err());
    std::string_view rest = core::TrimSpace(line.substr(cut));
    std::string_view name;
    std::string_view value;
    // A comma right after the time selects the comma form. In "2500ms, 1, 150 cm" the name is "1"
    // and the value "150 cm"; later commas stay in the value.
    if (!rest.empty() && rest.front() == ',') {
      rest = rest.substr(1);
      const size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return fail("expected TIME, NAME, TEXT");
      name = core::TrimSpace(rest.substr(0, comma));
      value = core::TrimSpace(rest.substr(comma + 1));
    } else {
      // Splitting at the first "=" lets names contain blanks and values contain further "=" signs.
      const size_t eq = rest.find('=');
      if (eq == std::string_view::npos) return fail("expected TIME NAME=TEXT");
      name = core::TrimSpace(rest.substr(0, eq));
      value = core::TrimSpace(rest.substr(eq + 1));
    }
    if (name.empty()) return fail("missing parameter name");
    if (value.empty()) return fail("missing value");
    out.push_back(AutomationLine{number, *time, std::string(name), std::string(value)});
  }
  return out;
}

}  // namespace pelmor::cli
