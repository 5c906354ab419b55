/*
 * Strips an optional unit from a frequency text and passes the rest to ParseFloat, whose errors
 * come back unchanged.
 */
#include "framework/param/frequency.h"

#include "core/text.h"
#include "framework/param/number.h"

namespace pelmor::param {
namespace {

std::string_view TrimSuffix(std::string_view s, std::string_view suffix) {
  if (s.ends_with(suffix)) s.remove_suffix(suffix.size());
  return s;
}

}  // namespace

core::Result<double> FrequencyParser(std::string_view text) {
  std::string_view s = core::TrimSpace(text);
  // Tested before "Hz", because "2.5 kHz" also ends in "Hz" and would leave "2.5 k".
  if (s.ends_with("kHz") || s.ends_with("khz")) {
    s = core::TrimSpace(TrimSuffix(TrimSuffix(s, "kHz"), "khz"));
    core::Result<double> v = ParseFloat(s);
    if (!v.Ok()) return v.Err();
    return *v * 1000;
  }
  // A bare number counts as hertz.
  return ParseFloat(core::TrimSpace(TrimSuffix(TrimSuffix(s, "Hz"), "hz")));
}

}  // namespace pelmor::param
