/*
 * Computes how much of each input reaches the wrong ear, by combining the effect's frequency
 * responses with the head model's paths from both loudspeakers. Simulate evaluates the effect once
 * per frequency point, then repeats the acoustic part for the head offsets and stores one row of
 * band figures per offset. The Measurement methods only look up and compare those rows. Rows in
 * figures follow the order of offsets, so the two must not be reordered separately.
 */
#include "tools/measure/separation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmor::measure {
namespace {

using Complex = std::complex<double>;

// The phasor is recomputed exactly at the start of each run of this many
// samples, so its rounding error cannot build up over long responses.
constexpr size_t kPhasorRun = 256;

// The factor is 10, not 20, because the arguments are energies: a ratio of 0.01 is -20 dB.
double RatioDb(double contra, double ipsi) { return 10.0 * std::log10(contra / ipsi); }

}  // namespace

// One-sample responses have a flat spectrum of 1 or 0, so simulating them yields equal room and
// effect figures.
ImpulseResponses Identity(double rate) {
  ImpulseResponses r;
  r.rate = rate;
  for (int o = 0; o < 2; ++o) {
    for (int i = 0; i < 2; ++i) r.h[o][i] = {o == i ? 1.0f : 0.0f};
  }
  return r;
}

// Sums h[n] times a phasor turning by w per sample, one multiplication each instead of a sine and
// cosine. At half the sample rate w is -pi and the phasor alternates between 1 and -1. An empty
// response gives 0.
Complex Spectrum(const std::vector<float>& h, double rate, double hz) {
  const double w = -2.0 * std::numbers::pi * hz / rate;
  const Complex step = std::polar(1.0, w);
  Complex sum = 0;
  for (size_t start = 0; start < h.size(); start += kPhasorRun) {
    Complex z = std::polar(1.0, w * static_cast<double>(start));
    const size_t end = std::min(h.size(), start + kPhasorRun);
    for (size_t n = start; n < end; ++n) {
      sum += static_cast<double>(h[n]) * z;
      z *= step;
    }
  }
  return sum;
}

// Takes the nearest offset instead of testing for equality, so rounding in position ± step cannot
// miss a row. On a tie the earlier one wins. offsets must not be empty.
const std::vector<BandFigures>& Measurement::At(double offset) const {
  size_t best = 0;
  for (size_t i = 1; i < offsets.size(); ++i) {
    if (std::fabs(offsets[i] - offset) < std::fabs(offsets[best] - offset)) best = i;
  }
  return figures[best];
}

std::vector<double> Measurement::WorstEffect(double position, double step) const {
  const std::vector<BandFigures>& a = At(position - step);
  const std::vector<BandFigures>& b = At(position + step);
  std::vector<double> out;
  // Worst of four values: two inputs at two head offsets. Lower is better, so -12 and -9 dB give
  // -9.
  for (size_t i = 0; i < bands.size(); ++i) out.push_back(std::max(a[i].effect.Worse(), b[i].effect.Worse()));
  return out;
}

std::vector<std::vector<double>> Measurement::WorstEffectPerStep(double position) const {
  std::vector<std::vector<double>> out;
  for (double step : kOffsetSteps) {
    if (step != 0) out.push_back(WorstEffect(position, step));
  }
  return out;
}

Measurement Simulate(const ImpulseResponses& effect, const Room& room, double position, const SphericalHead& head) {
  Measurement m;
  m.bands = ThirdOctaveBands(effect.rate / 2.0);
  for (double s : kOffsetSteps) {
    m.offsets.push_back(position + s);
    // Step 0 is added once only. Position 5 gives -5, 0, 3, 5, 7, 10 and 15 after sorting.
    if (s != 0) m.offsets.push_back(position - s);
  }
  std::sort(m.offsets.begin(), m.offsets.end());

  const Point speakers[2] = {LoudspeakerPosition(room, Speaker::Left), LoudspeakerPosition(room, Speaker::Right)};
  const Ear ears[2] = {Ear::Left, Ear::Right};

  // The effect's responses on every band's grid, once for all offsets.
  struct GridPoint {
    BandPoint at;
    Complex p[2][2];  // [speaker][input]
  };
  // These spectra do not depend on the head, and each one runs over a whole impulse response, so
  // they are kept outside the offset loop.
  std::vector<std::vector<GridPoint>> grids;
  for (const Band& band : m.bands) {
    std::vector<GridPoint> g;
    for (const BandPoint& bp : BandGrid(band, kPointsPerBand)) {
      GridPoint gp{bp, {}};
      for (int o = 0; o < 2; ++o) {
        for (int i = 0; i < 2; ++i) gp.p[o][i] = Spectrum(effect.h[o][i], effect.rate, bp.hz);
      }
      g.push_back(gp);
    }
    grids.push_back(std::move(g));
  }

  for (double offset : m.offsets) {
    const Point centre{offset, 0};
    std::vector<BandFigures> row;
    for (const std::vector<GridPoint>& grid : grids) {
      // Band energies [input][ear], with and without the effect.
      double room[2][2] = {}, withEffect[2][2] = {};
      for (const GridPoint& gp : grid) {
        Complex t[2][2];  // [ear][speaker]
        for (int e = 0; e < 2; ++e) {
          for (int s = 0; s < 2; ++s) t[e][s] = head.Transfer(centre, speakers[s], ears[e], gp.at.hz);
        }
        for (int in = 0; in < 2; ++in) {
          for (int e = 0; e < 2; ++e) {
            // With the room alone, input `in` plays from loudspeaker `in` only.
            room[in][e] += gp.at.weight * std::norm(t[e][in]);
            // Both loudspeakers can carry the input. Their paths are added as complex values
            // before squaring, so that cancellation at the ear counts.
            withEffect[in][e] += gp.at.weight * std::norm(t[e][0] * gp.p[0][in] + t[e][1] * gp.p[1][in]);
          }
        }
      }
      BandFigures f;
      // The far ear is the right one (1) for the left input and the left one (0) for the right
      // input.
      f.room = {RatioDb(room[0][1], room[0][0]), RatioDb(room[1][0], room[1][1])};
      f.effect = {RatioDb(withEffect[0][1], withEffect[0][0]), RatioDb(withEffect[1][0], withEffect[1][1])};
      row.push_back(f);
    }
    m.figures.push_back(std::move(row));
  }
  return m;
}

}  // namespace pelmor::measure
