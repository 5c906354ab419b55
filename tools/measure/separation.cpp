/*
 * Simulates what reaches a listener's ears from two loudspeakers, with and without the effect, and
 * reduces it to decibels per band and head offset. Simulate picks the offsets and bands;
 * Listener's constructor then works out what does not depend on the effect, and Figures adds the
 * effect's spectra. The two share flat arrays without stored indices, so their loops must nest in
 * the same order: offset, band, point, ear, loudspeaker. Measurement's methods and Colouring read
 * the finished figures, while PeakGain uses the spectra alone.
 */
#include "tools/measure/separation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pelmor::measure {
namespace {

using Complex = std::complex<double>;

// The phasor is recomputed exactly at the start of each run of this many
// samples, so its rounding error cannot build up over long responses.
constexpr size_t kPhasorRun = 256;

// Takes energies, not amplitudes, hence the factor 10: 0.1 over 1 is -10 dB. Zero over a positive
// energy gives minus infinity.
double RatioDb(double contra, double ipsi) { return 10.0 * std::log10(contra / ipsi); }

// Frequencies whose spectra are summed side by side.
constexpr size_t kLanes = 32;

// Samples [start, end) of the four responses h into the sums of kLanes
// frequencies, each phasor z stepping on by its step: Spectrum's steps with
// the complex products written out (finite products round as std::complex's
// do). Built for AVX2 as well, which rounds each lane alike.
__attribute__((target_clones("avx2", "default"))) void AddRun(const float* const h[4], size_t start, size_t end,
                                                              double* zRe, double* zIm, const double* stepRe,
                                                              const double* stepIm, double (*sumRe)[kLanes],
                                                              double (*sumIm)[kLanes]) {
  // Locals, which nothing else can alias: the loops run on them without
  // going back to the caller's arrays.
  double zr[kLanes], zi[kLanes], sr[kLanes], si[kLanes], accRe[4][kLanes], accIm[4][kLanes];
  for (size_t l = 0; l < kLanes; ++l) {
    zr[l] = zRe[l];
    zi[l] = zIm[l];
    sr[l] = stepRe[l];
    si[l] = stepIm[l];
    for (int r = 0; r < 4; ++r) {
      accRe[r][l] = sumRe[r][l];
      accIm[r][l] = sumIm[r][l];
    }
  }
  // The four responses use the same phasor for sample k, so it may step on only after all of them
  // have been added.
  for (size_t k = start; k < end; ++k) {
    for (int r = 0; r < 4; ++r) {
      const double x = static_cast<double>(h[r][k]);
      for (size_t l = 0; l < kLanes; ++l) {
        accRe[r][l] += x * zr[l];
        accIm[r][l] += x * zi[l];
      }
    }
    for (size_t l = 0; l < kLanes; ++l) {
      // Both parts are computed before either is stored, since the imaginary part still needs the
      // old real part.
      const double re = zr[l] * sr[l] - zi[l] * si[l];
      const double im = zr[l] * si[l] + zi[l] * sr[l];
      zr[l] = re;
      zi[l] = im;
    }
  }
  for (size_t l = 0; l < kLanes; ++l) {
    zRe[l] = zr[l];
    zIm[l] = zi[l];
    for (int r = 0; r < 4; ++r) {
      sumRe[r][l] = accRe[r][l];
      sumIm[r][l] = accIm[r][l];
    }
  }
}

}  // namespace

// One-sample impulses that send each input to its own output. The crossed responses hold a zero
// instead of being empty, so the four lengths agree and Spectra can take its fast path. Run
// through Figures, this leaves the effect equal to the room alone.
ImpulseResponses Identity(double rate) {
  ImpulseResponses r;
  r.rate = rate;
  for (int o = 0; o < 2; ++o) {
    for (int i = 0; i < 2; ++i) r.h[o][i] = {o == i ? 1.0f : 0.0f};
  }
  return r;
}

// Sums the Fourier transform directly at one frequency, which therefore need not fall on an FFT
// bin. An empty response gives 0.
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

// The result is indexed [frequency][output][input].
std::vector<std::array<std::array<Complex, 2>, 2>> Spectra(const ImpulseResponses& ir, std::span<const double> hz) {
  std::vector<std::array<std::array<Complex, 2>, 2>> out(hz.size());
  const size_t n = ir.h[0][0].size();
  // AddRun reads the four responses up to one common length, so unequal ones are summed singly.
  if (ir.h[0][1].size() != n || ir.h[1][0].size() != n || ir.h[1][1].size() != n) {
    for (size_t f = 0; f < hz.size(); ++f) {
      for (int o = 0; o < 2; ++o) {
        for (int i = 0; i < 2; ++i) out[f][o][i] = Spectrum(ir.h[o][i], ir.rate, hz[f]);
      }
    }
    return out;
  }
  // Spectrum's own steps for the four responses along one phasor per
  // frequency, kLanes frequencies side by side.
  const float* h[4] = {ir.h[0][0].data(), ir.h[0][1].data(), ir.h[1][0].data(), ir.h[1][1].data()};
  for (size_t first = 0; first < hz.size(); first += kLanes) {
    // The last group may be short: 70 frequencies make groups of 32, 32 and 6. Spare lanes keep
    // zero phasors, add nothing and are not copied out.
    const size_t lanes = std::min(kLanes, hz.size() - first);
    double w[kLanes] = {}, stepRe[kLanes] = {}, stepIm[kLanes] = {};
    for (size_t l = 0; l < lanes; ++l) {
      w[l] = -2.0 * std::numbers::pi * hz[first + l] / ir.rate;
      const Complex step = std::polar(1.0, w[l]);
      stepRe[l] = step.real();
      stepIm[l] = step.imag();
    }
    double sumRe[4][kLanes] = {}, sumIm[4][kLanes] = {};
    for (size_t start = 0; start < n; start += kPhasorRun) {
      double zRe[kLanes] = {}, zIm[kLanes] = {};
      for (size_t l = 0; l < lanes; ++l) {
        // Restarts the phasor at the same samples as Spectrum does, so both paths follow the same
        // steps.
        const Complex z = std::polar(1.0, w[l] * static_cast<double>(start));
        zRe[l] = z.real();
        zIm[l] = z.imag();
      }
      AddRun(h, start, std::min(n, start + kPhasorRun), zRe, zIm, stepRe, stepIm, sumRe, sumIm);
    }
    for (size_t l = 0; l < lanes; ++l) {
      // Response r belongs to output r / 2 and input r % 2, the order in which h was filled.
      out[first + l][0][0] = {sumRe[0][l], sumIm[0][l]};
      out[first + l][0][1] = {sumRe[1][l], sumIm[1][l]};
      out[first + l][1][0] = {sumRe[2][l], sumIm[2][l]};
      out[first + l][1][1] = {sumRe[3][l], sumIm[3][l]};
    }
  }
  return out;
}

// Finds the loudest an output can get when both inputs carry a full-level sine of one frequency:
// the two magnitudes add up in the worst phase. Silent responses leave the starting value of minus
// infinity at 0 Hz.
OutputPeak PeakGain(const ImpulseResponses& ir) {
  std::vector<double> hz;
  // Third-octave steps from about 20 Hz to below half the rate; at 48 kHz n runs from 13 to 43,
  // ending near 19953 Hz.
  for (int n = 13; std::pow(10.0, n / 10.0) < ir.rate / 2; ++n) hz.push_back(std::pow(10.0, n / 10.0));
  const std::vector<std::array<std::array<Complex, 2>, 2>> s = Spectra(ir, hz);
  OutputPeak peak{-HUGE_VAL, 0};
  for (size_t f = 0; f < hz.size(); ++f) {
    for (int o = 0; o < 2; ++o) {
      const double db = 20.0 * std::log10(std::abs(s[f][o][0]) + std::abs(s[f][o][1]));
      if (db > peak.db) peak = {db, hz[f]};
    }
  }
  return peak;
}

// Picks the nearest offset instead of asking for equality, since offsets are floating-point sums.
// A tie goes to the earlier entry. There must be at least one offset, and the reference lives only
// as long as the Measurement.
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
  // Higher crosstalk is worse, so -20 dB on one side and -14 dB on the other give -14.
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

// Removes each side's plain level change, leaving the uneven part. Changes of +3, +1 and -1 dB in
// range have a mean of 1 and become +2, 0 and -2. Bands outside the range do not shape the mean
// but have it subtracted too.
std::vector<Sides> Colouring(const std::vector<BandFigures>& row, const std::vector<Band>& bands,
                             const BandRange& range) {
  Sides mean;
  int count = 0;
  for (size_t b = 0; b < bands.size(); ++b) {
    if (!range.Contains(bands[b])) continue;
    mean.left += row[b].nearChange.left;
    mean.right += row[b].nearChange.right;
    ++count;
  }
  std::vector<Sides> out;
  for (size_t b = 0; b < bands.size(); ++b) {
    // No band in range means no mean to divide out; zeros keep one entry per band.
    if (count == 0) {
      out.push_back(Sides{});
    } else {
      out.push_back({row[b].nearChange.left - mean.left / count, row[b].nearChange.right - mean.right / count});
    }
  }
  return out;
}

Listener::Listener(const Room& room, std::vector<Band> bands, std::vector<double> offsets, const SphericalHead& head)
    : bands_(std::move(bands)), offsets_(std::move(offsets)) {
  // Reads the members, because the parameters of the same names have been moved from.
  for (const Band& band : bands_) grids_.push_back(BandGrid(band, kPointsPerBand));
  const Point speakers[2] = {LoudspeakerPosition(room, Speaker::Left), LoudspeakerPosition(room, Speaker::Right)};
  const Ear ears[2] = {Ear::Left, Ear::Right};
  for (double offset : offsets_) {
    const Point centre{offset, 0};
    for (const std::vector<BandPoint>& grid : grids_) {
      Energies alone;
      for (const BandPoint& at : grid) {
        Complex t[2][2];  // [ear][speaker]
        for (int e = 0; e < 2; ++e) {
          for (int s = 0; s < 2; ++s) {
            t[e][s] = head.Transfer(centre, speakers[s], ears[e], at.hz);
            transfer_.push_back(t[e][s]);
          }
        }
        for (int in = 0; in < 2; ++in) {
          // Without the effect an input plays from its own loudspeaker only, so one path makes up
          // the energy. Note the swapped indices: e is [input][ear], t is [ear][speaker].
          for (int e = 0; e < 2; ++e) alone.e[in][e] += at.weight * std::norm(t[e][in]);
        }
      }
      room_.push_back(alone);
    }
  }
}

std::vector<std::vector<BandFigures>> Listener::Figures(const ImpulseResponses& effect) const {
  // The effect's responses on every band's grid, once for all offsets.
  std::vector<double> hz;
  for (const std::vector<BandPoint>& grid : grids_) {
    for (const BandPoint& at : grid) hz.push_back(at.hz);
  }
  const std::vector<std::array<std::array<Complex, 2>, 2>> spectra = Spectra(effect, hz);  // [band][point], flat
  std::vector<std::vector<BandFigures>> out;
  const Complex* t = transfer_.data();
  const Energies* alone = room_.data();
  for (size_t o = 0; o < offsets_.size(); ++o) {
    std::vector<BandFigures> row;
    // The spectra do not depend on the head's position, so p starts over for each offset while t
    // and alone run on.
    const std::array<std::array<Complex, 2>, 2>* p = spectra.data();
    for (const std::vector<BandPoint>& grid : grids_) {
      double withEffect[2][2] = {};  // [input][ear]
      for (const BandPoint& at : grid) {
        for (int in = 0; in < 2; ++in) {
          for (int e = 0; e < 2; ++e) {
            // Both loudspeakers reach each ear. Their complex pressures are added before squaring,
            // so that cancellation between them counts.
            withEffect[in][e] += at.weight * std::norm(t[2 * e] * (*p)[0][in] + t[2 * e + 1] * (*p)[1][in]);
          }
        }
        t += 4;
        ++p;
      }
      const double(&room)[2][2] = alone->e;
      ++alone;
      BandFigures f;
      // For the left input the far ear is the right one, for the right input the left one;
      // nearChange compares the near ear with itself.
      f.room = {RatioDb(room[0][1], room[0][0]), RatioDb(room[1][0], room[1][1])};
      f.effect = {RatioDb(withEffect[0][1], withEffect[0][0]), RatioDb(withEffect[1][0], withEffect[1][1])};
      f.nearChange = {RatioDb(withEffect[0][0], room[0][0]), RatioDb(withEffect[1][1], room[1][1])};
      row.push_back(f);
    }
    out.push_back(std::move(row));
  }
  return out;
}

Measurement Simulate(const ImpulseResponses& effect, const Room& room, double position, const SphericalHead& head) {
  Measurement m;
  for (double s : kOffsetSteps) {
    m.offsets.push_back(position + s);
    // The zero step is added once, or its offset would appear twice.
    if (s != 0) m.offsets.push_back(position - s);
  }
  // Must come before the Listener is built, as figures follow the order of the offsets it is
  // given.
  std::sort(m.offsets.begin(), m.offsets.end());
  const Listener listener(room, ThirdOctaveBands(effect.rate / 2.0), m.offsets, head);
  m.bands = listener.Bands();
  m.figures = listener.Figures(effect);
  return m;
}

}  // namespace pelmor::measure
