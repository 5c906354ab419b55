// What the listener hears: the effect's 2 x 2 impulse responses played over
// the room's four loudspeaker-to-ear paths, as crosstalk per third-octave
// band, contralateral over ipsilateral level, for a range of head offsets.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "tools/measure/bands.h"
#include "tools/measure/head_model.h"
#include "tools/measure/room.h"

namespace pelmor::measure {

// h[out][in]: output channel `out` for a unit impulse on input `in`.
struct ImpulseResponses {
  double rate = 48000;
  std::array<std::array<std::vector<float>, 2>, 2> h;
};

// Input `in` passed straight to output `in`: the room alone.
ImpulseResponses Identity(double rate);

// The discrete-time Fourier transform of h at `hz` (rate in Hz).
std::complex<double> Spectrum(const std::vector<float>& h, double rate, double hz);

// The four spectra at each of the frequencies `hz`: [frequency][out][in],
// each exactly as Spectrum gives it.
std::vector<std::array<std::array<std::complex<double>, 2>, 2>> Spectra(const ImpulseResponses& ir,
                                                                         std::span<const double> hz);

// The most an output rises over the inputs: the largest |h[o][0]| + |h[o][1]|
// (both inputs at full level, in whatever phase is worst) at the
// third-octave centres from 20 Hz to below half the rate, in dB, and where.
struct OutputPeak {
  double db = 0;
  double hz = 0;
};
OutputPeak PeakGain(const ImpulseResponses& ir);

// Crosstalk in dB for a signal on the left and on the right input.
struct Sides {
  double left = 0;
  double right = 0;
  double Worse() const { return left > right ? left : right; }
  // The side farther from 0 dB.
  double Farthest() const { return std::fabs(left) >= std::fabs(right) ? left : right; }
};

// One band at one head offset: the room alone and with the effect.
struct BandFigures {
  Sides room;
  Sides effect;
  // The near ear's level with the effect over its level in the room alone,
  // in dB, for a signal on each input (left input: left ear).
  Sides nearChange;
};

// Head offsets around the listening position, in cm, to the listener's right.
inline constexpr double kOffsetSteps[] = {0, 2, 5, 10};

struct Measurement {
  std::vector<Band> bands;
  std::vector<double> offsets;                   // listening position + each step, both ways, ascending
  std::vector<std::vector<BandFigures>> figures; // [offset][band]

  // The figures at an exact offset from `offsets`.
  const std::vector<BandFigures>& At(double offset) const;
  // The worse side of the two offsets position +/- step, per band.
  std::vector<double> WorstEffect(double position, double step) const;
  // WorstEffect for each step of kOffsetSteps but 0, in their order.
  std::vector<std::vector<double>> WorstEffectPerStep(double position) const;
};

// Per band, the near-ear level change less its mean over the bands in
// `range`, side by side: the effect's colouring, without the overall level
// that Output Gain sets. Zero everywhere when no band lies in the range.
std::vector<Sides> Colouring(const std::vector<BandFigures>& row, const std::vector<Band>& bands,
                             const BandRange& range);
// The colouring `auralind fit` allows either way, in dB; measure's plot
// marks it.
inline constexpr double kColouringLimit = 3.0;

// Points per band for the band levels.
inline constexpr int kPointsPerBand = 32;

// The listener's side of the simulation: a room, the bands and the head
// offsets. The head's transfer functions on every band's grid and the room's
// own band levels are worked out once, so that each set of effect responses
// costs only their spectra. The room must have passed CheckRoom for the
// offsets.
class Listener {
 public:
  Listener(const Room& room, std::vector<Band> bands, std::vector<double> offsets,
           const SphericalHead& head = SphericalHead());

  const std::vector<Band>& Bands() const { return bands_; }
  const std::vector<double>& Offsets() const { return offsets_; }
  // [offset][band], in the order of Offsets() and Bands().
  std::vector<std::vector<BandFigures>> Figures(const ImpulseResponses& effect) const;

 private:
  using Complex = std::complex<double>;
  struct Energies {
    double e[2][2] = {};  // [input][ear]
  };
  std::vector<Band> bands_;
  std::vector<double> offsets_;
  std::vector<std::vector<BandPoint>> grids_;  // [band]
  std::vector<Complex> transfer_;              // [offset][band][point][ear][speaker], flat
  std::vector<Energies> room_;                 // [offset][band], flat
};

// Crosstalk per band at `position` and each kOffsetSteps either side of it.
// The room must have passed CheckRoom for that range of offsets.
Measurement Simulate(const ImpulseResponses& effect, const Room& room, double position,
                     const SphericalHead& head = SphericalHead());

}  // namespace pelmor::measure
