#include "auralind/editor/readouts.h"

#include <cmath>

#include "auralind/controls/conversions.h"
#include "auralind/controls/texts.h"
#include "core/format.h"
#include "core/text.h"
#include "framework/param/frequency.h"

namespace auralind {

namespace core = pelmor::core;

namespace {

// Centimetres of a distance dial value, to 0.1 cm (halves away from zero).
double centimetres(double v) { return std::round(centimetresAt(v) * 10) / 10; }

// Whether the read-out shows metres: from 99.95 cm on, which it shows as 1 m.
bool showsMetres(double v) { return centimetres(v) >= 100; }

// Hertz as the read-out takes them: a frequency that rounds to 1000 Hz at
// three significant digits is shown (and a bare typed number read) in
// kilohertz, not as "1e+03 Hz". The logarithmic travel puts the 1000 Hz of a
// host value a hair below 1000.
double shownHertz(double v) {
  const double hz = hertzAt(v);
  return hz >= 999.5 && hz < 1000 ? 1000 : hz;
}

std::string withPoint(std::string_view text) {
  std::string s(text);
  if (const size_t comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  return s;
}

}  // namespace

std::string number(int places, double n) {
  std::string s = core::FormatFixed(n, places);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string distanceReadout(double v) {
  const double cm = centimetres(v);
  if (cm >= 100) return number(3, cm / 100) + " m";
  return number(1, cm) + " cm";
}

std::pair<double, bool> parseDistanceReadout(std::string_view text, double current) {
  const core::Result<double> cm = parseDistance(withPoint(text));
  if (!cm) return {0, false};
  const std::string lower = core::AsciiLower(core::TrimSpace(text));
  if (!lower.ends_with('m') && showsMetres(current)) return {*cm * 100, true};
  return {*cm, true};
}

std::string stepsReadout(double v) { return core::Format("%d", static_cast<long long>(stagesAt(v))); }

std::string decibelReadout(double v) { return number(1, decibelsAt(v)) + " dB"; }

std::string frequencyReadout(double v) { return formatFrequency(shownHertz(v)); }

std::pair<double, bool> parseFrequencyReadout(std::string_view text, double current) {
  std::string s = core::AsciiLower(core::TrimSpace(withPoint(text)));
  if (s.ends_with('k')) {
    s += "hz";
  } else if (!s.ends_with("hz") && shownHertz(current) >= 1000) {
    s += " khz";
  }
  const core::Result<double> hz = pelmor::param::FrequencyParser(s);
  if (!hz || !(*hz > 0)) return {0, false};
  return {kHertzPositions * hertzTravel(*hz), true};
}

}  // namespace auralind
