// The value model of a widget: snapping and stepping, display text and
// typed-in text.
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "framework/param/number.h"
#include "panel/panelkit/widget.h"

namespace pelmor::panelkit {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the index after the run of digits that starts at i; a result equal to i means there was
// none, which is how numberLength tests for digits.
size_t digits(std::string_view s, size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

bool isPoint(std::string_view s, size_t i) { return i < s.size() && (s[i] == '.' || s[i] == ','); }

// The length of the number at the start of s, 0 when there is none.
size_t numberLength(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t intEnd = digits(s, i);
  if (intEnd > i) {
    i = intEnd;
    // After digits a point may stand alone, so "5." is a number of length 2; without digits before
    // it, the branch below wants at least one behind it.
    if (isPoint(s, i)) i = digits(s, i + 1);
  } else if (isPoint(s, i) && digits(s, i + 1) > i + 1) {
    i = digits(s, i + 1);
  } else {
    return 0;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t e = i + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    const size_t expEnd = digits(s, e);
    // An exponent counts only with digits: "2e3" is taken whole, while "2e" ends after the 2 and
    // leaves "e" as the unit.
    if (expEnd > e) i = expEnd;
  }
  return i;
}

// "inf", "infinity" or "nan" in any case, with an optional sign: texts that
// read as a float although they hold no digits.
bool readsAsFloat(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  const std::string lower = core::AsciiLower(s);
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Both results are views into `text`, which must outlive them. " -12.5 dB" gives "-12.5" and "dB";
// a text without a number comes back whole as the unit.
numberAndUnit split(std::string_view text) {
  const std::string_view t = core::TrimSpace(text);
  const size_t n = numberLength(t);
  if (n == 0) return {std::string_view(), t};
  return {t.substr(0, n), core::TrimSpace(t.substr(n))};
}

bool base::enabled() const {
  if (param != nullptr && (param->Flags & param::kIsReadOnly) != 0) return false;
  return Common.Enabled ? Common.Enabled() : true;
}

bool base::keep(double v) const {
  if (Common.Edit) {
    Common.Edit(v);
    return true;
  }
  if (Common.Local) {
    Common.Local->SetNormalized(v);
    return true;
  }
  return false;
}

// Clamping comes first, then rounding to the grid: with 4 steps 0.6 becomes 2.4, rounds to 2 and
// gives 0.5.
double base::snap(double v) const {
  v = param::ClampNormalized(v);
  if (steps > 0) v = std::round(v * double(steps)) / double(steps);
  return v;
}

// Snapping before the move makes it start on the grid: with 4 steps, 0.6 moved by 1 goes 0.5 +
// 0.25 = 0.75. The outer snap stops it at the ends.
double base::moved(double v, double n) const {
  if (steps <= 0) return snap(snap(v) + n / 100);
  return snap(snap(v) + n / double(steps));
}

// Rounds again because dividing and multiplying by steps can land just below a whole number, which
// the cast would cut down. A continuous value gives 0.
int64_t base::index(double v) const { return int64_t(std::round(snap(v) * double(steps))); }

std::string_view base::label() const {
  if (!Common.Label.empty() || param == nullptr) return Common.Label;
  return param->Name;
}

std::string base::shown(double v) const {
  if (Common.Format) return Common.Format(v);
  if (param == nullptr) return Common.Label;
  std::string t(core::TrimSpace(param->FormatValue(v)));
  // The parameter's own text may already end in the unit, which must not appear twice.
  if (!param->Unit.empty() && !endsWith(t, param->Unit)) {
    t += ' ';
    t += param->Unit;
  }
  return t;
}

std::string base::editable(double v) const {
  const std::string s = shown(v);
  const numberAndUnit nu = split(s);
  return nu.number.empty() ? s : std::string(nu.number);
}

std::pair<double, bool> base::factor(std::string_view unit, double v) const {
  const std::string_view own = param != nullptr ? std::string_view(param->Unit) : std::string_view();
  // Tested before the shown unit: a Hz parameter currently displayed in kHz would otherwise match
  // below with factor 1, and "2 kHz" would mean 2.
  if (core::EqualFold(unit, "k") || (!own.empty() && core::EqualFold(unit, "k" + std::string(own)))) {
    return {1000, true};
  }
  const std::string s = shown(v);
  if (unit.empty() || core::EqualFold(unit, own) || core::EqualFold(unit, split(s).unit)) return {1, true};
  if (own == "ms" && unit == "s") return {1000, true};
  return {0, false};
}

// Takes x in the parameter's plain units and turns it into a snapped normalized value; without a
// parameter there is no such conversion, so it fails.
std::pair<double, bool> base::plain(bool ok, double x) const {
  if (!ok || !std::isfinite(x) || param == nullptr) return {0, false};
  return {snap(param->Normalize(x)), true};
}

std::pair<double, bool> base::parse(std::string_view text, double v) const {
  if (Common.Parse) {
    const auto [x, ok] = Common.Parse(text);
    return plain(ok, x);
  }
  if (param == nullptr) return {0, false};
  const numberAndUnit nu = split(text);
  if (!nu.number.empty()) {
    const auto [f, known] = factor(nu.unit, v);
    if (!known) return {0, false};
    std::string number(nu.number);
    if (const size_t comma = number.find(','); comma != std::string::npos) number[comma] = '.';
    // Without scaling the parameter's own parser goes first, and a text it rejects falls through
    // to the plain float. A scaled number skips it: "2 kHz" on a Hz parameter becomes 2 * 1000 =
    // 2000 and is then normalized.
    if (f == 1) {
      if (core::Result<double> own = param->ParseValue(number)) return {snap(*own), true};
    }
    const core::Result<double> x = param::ParseFloat(number);
    return plain(x.Ok(), x.Ok() ? *x * f : 0);
  }
  const std::string_view t = core::TrimSpace(text);
  // split finds no number in such a text, so without this test it would reach the parameter's
  // parser as if it were a name.
  if (readsAsFloat(t)) return {0, false};
  const core::Result<double> own = param->ParseValue(t);
  if (!own) return {0, false};
  return {snap(*own), true};
}

bool operator==(const look& a, const look& b) {
  // NaN is unequal even to itself, so without the second half a widget holding one would seem
  // changed at every comparison.
  const bool sameValue = a.value == b.value || (std::isnan(a.value) && std::isnan(b.value));
  return sameValue && a.focused == b.focused && a.disabled == b.disabled && a.entry == b.entry &&
         a.pressed == b.pressed;
}

}  // namespace pelmor::panelkit
