// What the listener hears: the effect's 2 x 2 impulse responses played over
// the room's four loudspeaker-to-ear paths, as crosstalk per third-octave
// band, contralateral over ipsilateral level, for a range of head offsets.
#pragma once

#include <array>
#include <complex>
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

// Crosstalk in dB for a signal on the left and on the right input.
struct Sides {
  double left = 0;
  double right = 0;
  double Worse() const { return left > right ? left : right; }
};

// One band at one head offset: the room alone and with the effect.
struct BandFigures {
  Sides room;
  Sides effect;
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

// Points per band for the band levels.
inline constexpr int kPointsPerBand = 32;

// Crosstalk per band at `position` and each kOffsetSteps either side of it.
// The room must have passed CheckRoom for that range of offsets.
Measurement Simulate(const ImpulseResponses& effect, const Room& room, double position,
                     const SphericalHead& head = SphericalHead());

}  // namespace pelmor::measure
