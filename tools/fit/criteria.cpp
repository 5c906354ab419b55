/*
 * Turns the listener's figures at a set of head offsets into a Score, which holds an objective to
 * minimise and the values behind two kinds of limit. HeadPositions gives the positions that are
 * averaged, HeardAt adds the centre to them, and Assess relies on its figures being in that same
 * order. Margins and Violation reduce the limits to numbers for a search to compare, while
 * DescribeBroken puts the same limits into words.
 */
#include "tools/fit/criteria.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "tools/measure/report.h"

namespace pelmor::fit {

std::vector<double> HeadPositions(double sweetSpot) {
  if (sweetSpot == 0) return {0};
  std::vector<double> out;
  // With a sweet spot of 5 cm and 10 positions this runs from 5 * -9 / 10 = -4.5 to 4.5 in steps
  // of 1 cm. An even count never lands on 0, which is why HeardAt adds it.
  for (int i = 0; i < kHeadPositions; ++i) out.push_back(sweetSpot * (2.0 * i + 1 - kHeadPositions) / kHeadPositions);
  return out;
}

std::vector<double> HeardAt(double sweetSpot) {
  std::vector<double> out = HeadPositions(sweetSpot);
  if (std::find(out.begin(), out.end(), 0.0) == out.end()) out.push_back(0);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<double> Score::Margins() const {
  std::vector<double> m;
  for (double l : loss) m.push_back(l - kMaxLoss);
  for (double c : colour) m.push_back(std::fabs(c) - kMaxColouring);
  return m;
}

double Score::Violation() const {
  double v = 0;
  // Met margins are clipped to 0, so slack in one band cannot offset a breach in another: losses
  // of 2.3 and 0.4 dB add 1.3 and 0.
  for (double m : Margins()) v += std::max(0.0, m);
  return v;
}

Score Assess(const std::vector<std::vector<measure::BandFigures>>& figures, const std::vector<measure::Band>& bands,
             double sweetSpot) {
  Score s;
  const std::vector<double> offsets = HeardAt(sweetSpot);
  const std::vector<double> positions = HeadPositions(sweetSpot);
  const size_t centre = static_cast<size_t>(std::find(offsets.begin(), offsets.end(), 0.0) - offsets.begin());
  const double n = static_cast<double>(bands.size());
  double crosstalk = 0;
  for (size_t o = 0; o < offsets.size(); ++o) {
    double gain = 0, worse = 0;
    for (const measure::BandFigures& f : figures[o]) {
      worse += f.effect.Worse();
      gain += f.room.Worse() - f.effect.Worse();
    }
    if (o == centre) s.gainCentre = gain / n;
    // The centre enters the averages only when it is itself a head position, as with a sweet spot
    // of 0. Exact comparison works because both lists come from the same calculation.
    if (std::find(positions.begin(), positions.end(), offsets[o]) == positions.end()) continue;
    crosstalk += worse;
    s.gainAcross += gain / n;
  }
  s.objective = crosstalk / (n * static_cast<double>(positions.size()));
  s.gainAcross /= static_cast<double>(positions.size());

  const std::vector<measure::BandFigures>& here = figures[centre];
  // Needs at least one band, in ascending order, for the range to span them all.
  const measure::BandRange all{bands.front().nominal, bands.back().nominal};
  const std::vector<measure::Sides> colour = measure::Colouring(here, bands, all);
  for (size_t b = 0; b < bands.size(); ++b) {
    s.loss.push_back(here[b].effect.Worse() - here[b].room.Worse());
    s.colour.push_back(colour[b].left);
    s.colour.push_back(colour[b].right);
  }
  return s;
}

std::string DescribeBroken(const Score& s, const std::vector<measure::Band>& bands) {
  std::string loss, colour;
  for (size_t b = 0; b < bands.size(); ++b) {
    if (s.loss[b] > kMaxLoss) {
      loss += core::Format("%s%s by %s dB", loss.empty() ? "" : ", ", measure::BandName(bands[b]),
                           core::FormatFixed(s.loss[b], 1));
    }
    // Left and right sit side by side at 2b and 2b + 1. The side farther from 0 is reported, the
    // left one on a tie.
    const double c = std::fabs(s.colour[2 * b]) >= std::fabs(s.colour[2 * b + 1]) ? s.colour[2 * b] : s.colour[2 * b + 1];
    if (std::fabs(c) > kMaxColouring) {
      colour += core::Format("%s%s by %s%s dB", colour.empty() ? "" : ", ", measure::BandName(bands[b]),
                             c > 0 ? "+" : "-", core::FormatFixed(std::fabs(c), 1));
    }
  }
  std::string out;
  if (!loss.empty()) {
    out = core::Format("worse than the room alone (at most %s dB) at %s", core::FormatShortest(kMaxLoss), loss);
  }
  if (!colour.empty()) {
    out += core::Format("%snear ear coloured beyond \u00b1%s dB at %s", out.empty() ? "" : "; ",
                        core::FormatShortest(kMaxColouring), colour);
  }
  return out;
}

}  // namespace pelmor::fit
