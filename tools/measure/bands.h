// Third-octave bands from 100 Hz to 16 kHz (base-10 series: exact centres
// 10^(n/10) Hz, edges a twentieth of a decade either side, nominal names).
#pragma once

#include <string>
#include <vector>

namespace pelmor::measure {

struct Band {
  double nominal = 0;  // Hz, the band's usual name as a number (1250, not 1258.9)
  double centre = 0;   // Hz, exact
  double lower = 0;
  double upper = 0;
  std::string label;   // "100", "1.25k", "16k"
};

// The bands that lie wholly below `nyquist` Hz.
std::vector<Band> ThirdOctaveBands(double nyquist);

// The bands that count: those whose nominal frequency lies in lo .. hi Hz.
struct BandRange {
  double lo = 200;
  double hi = 8000;
  bool Contains(const Band& b) const { return b.nominal >= lo && b.nominal <= hi; }
};

// The bands of `all` that lie in the range.
std::vector<Band> BandsIn(const std::vector<Band>& all, const BandRange& r);

// "200 Hz – 8 kHz".
std::string DescribeRange(const BandRange& r);

// `count` frequencies spread evenly in log frequency over the band, each
// with the width in Hz it stands for (the weights add up to upper - lower).
struct BandPoint {
  double hz = 0;
  double weight = 0;
};
std::vector<BandPoint> BandGrid(const Band& band, int count);

}  // namespace pelmor::measure
