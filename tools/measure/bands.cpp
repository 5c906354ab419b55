/*
 * Builds the third-octave bands, narrows them to a range, words a range for messages and splits
 * one band into weighted points. Edges come from the exact centres, while range membership goes by
 * the nominal figures in the table.
 */
#include "tools/measure/bands.h"

#include <cmath>

#include "core/format.h"

namespace pelmor::measure {
namespace {

struct Name {
  double nominal;
  const char* label;
};
// Row i belongs to the centre 10^((20 + i) / 10), so rows must stay ascending and without gaps:
// row 11, "1.25k", gets 10^3.1 = 1258.9 Hz.
constexpr Name kNames[] = {{100, "100"},    {125, "125"},   {160, "160"},   {200, "200"},  {250, "250"},
                           {315, "315"},    {400, "400"},   {500, "500"},   {630, "630"},  {800, "800"},
                           {1000, "1k"},    {1250, "1.25k"}, {1600, "1.6k"}, {2000, "2k"},  {2500, "2.5k"},
                           {3150, "3.15k"}, {4000, "4k"},   {5000, "5k"},   {6300, "6.3k"}, {8000, "8k"},
                           {10000, "10k"},  {12500, "12.5k"}, {16000, "16k"}};
constexpr int kFirstIndex = 20;  // 10^(20/10) = 100 Hz

}  // namespace

std::vector<Band> ThirdOctaveBands(double nyquist) {
  std::vector<Band> out;
  for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i) {
    Band b;
    b.nominal = kNames[i].nominal;
    b.label = kNames[i].label;
    b.centre = std::pow(10.0, (kFirstIndex + i) / 10.0);
    b.lower = b.centre * std::pow(10.0, -0.05);
    b.upper = b.centre * std::pow(10.0, 0.05);
    // The upper edge decides, not the centre: with nyquist 8000 the 8k band (centre 7943, upper
    // edge 8913) is dropped.
    if (b.upper < nyquist) out.push_back(b);
  }
  return out;
}

std::vector<Band> BandsIn(const std::vector<Band>& all, const BandRange& r) {
  std::vector<Band> out;
  for (const Band& b : all) {
    if (r.Contains(b)) out.push_back(b);
  }
  return out;
}

std::string DescribeRange(const BandRange& r) {
  const auto hz = [](double f) {
    return f >= 1000 ? core::FormatShortest(f / 1000) + " kHz" : core::FormatShortest(f) + " Hz";
  };
  return hz(r.lo) + " \u2013 " + hz(r.hi);
}

std::vector<BandPoint> BandGrid(const Band& band, int count) {
  std::vector<BandPoint> out;
  const double lo = std::log(band.lower);
  const double step = (std::log(band.upper) - lo) / count;
  for (int k = 0; k < count; ++k) {
    // Neighbouring points share an edge, so the widths b - a add up to the whole band.
    const double a = std::exp(lo + k * step);
    const double b = std::exp(lo + (k + 1) * step);
    out.push_back({std::exp(lo + (k + 0.5) * step), b - a});
  }
  return out;
}

}  // namespace pelmor::measure
