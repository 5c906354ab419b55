// The crosstalk cancellation cascade: each channel, inverted, delayed by the
// far-ear minus near-ear travel time, attenuated and high-shelf filtered, is
// fed into the other channel, and the step repeats on its own result up to 16
// times.
//
// The cascade always runs at the host's rate: setRate re-derives every active
// stage's delay and shelf, and a stage that becomes active starts from silence
// with the cascade's current rate and shelf.
#pragma once

#include <array>

#include "dsp/biquad/coefficients.h"
#include "dsp/biquad/section.h"

namespace auralind {

inline constexpr int kMaxSteps = 16;
inline constexpr int kRingSize = 388;
inline constexpr double kStageRate = 44100;     // rate of a cascade before setRate
inline constexpr double kSecondsPerCm = 2.94e-5;  // sound travel time

// One side of one step.
struct crossStage {
  pelmor::dsp::biquad::Section shelf;
  bool shelfConfigured = false;
  double rate = kStageRate;
  double seconds = 0;
  std::array<float, kRingSize> ring{};
  std::array<float, 4> history{};
  int size = 0;
  int pos = 0;
  double fractional = 0;

  // Inverts, shelf-filters, attenuates and delays one sample: write, advance,
  // read the oldest cell, shift the history, interpolate.
  float process(float x, float attenuation) {
    const double v = -static_cast<double>(x);
    const double y = shelf.Process(v);
    ring[pos] = static_cast<float>(attenuation * y);
    ++pos;
    if (pos >= size - 1) pos = 0;
    const float f = ring[pos];
    const float c = history[0], d = history[1], e = history[2];
    history = {f, c, d, e};
    return hermite(f, c, d, e, fractional);
  }

  // 4-point third-order Hermite (Catmull-Rom) between c (t = 0) and d (t = 1),
  // with f the point before c and e the point after d; 64-bit arithmetic.
  static float hermite(double f, double c, double d, double e, double t) {
    return static_cast<float>(
        ((2 * d + (f - 2.5 * c) - 0.5 * e + (1.5 * (c - d) + 0.5 * (e - f)) * t) * t + 0.5 * (d - f)) * t + c);
  }

  // Derives size and fractional from `seconds` at this stage's rate. The ring
  // is cleared only when the whole-sample length changes; the history stays.
  void deriveDelay();

  // A fresh stage: pass-through shelf, silence, no delay.
  void reset(double stageRate);
};

struct stereoSample {
  float left;
  float right;
};

struct cascade {
  std::array<std::array<crossStage, 2>, kMaxSteps> stages{};
  int count = 0;
  float speaker = 0;
  float listener = 0;
  float frequency = 0;
  float gain = 0;
  float attenuation = 0;
  float output = 0;
  double rate = kStageRate;

  // One stereo sample, 32-bit arithmetic; the output gain scales the direct
  // signal and every cancellation term.
  stereoSample process(float left, float right) {
    const float l = left * output, r = right * output;
    float outL = l, outR = r, feedL = l, feedR = r;
    for (int i = 0; i < count; ++i) {
      const float a = stages[i][0].process(feedR, attenuation);
      const float b = stages[i][1].process(feedL, attenuation);
      outL = outL + a;
      outR = outR + b;
      feedL = a;
      feedR = b;
    }
    return {outL, outR};
  }

  // The state of a new processor: 44100 Hz, both distances 100 cm, 8 steps,
  // -6 dB attenuation, -3 dB output, shelf 1400 Hz / -10 dB.
  void init();
  // Runs the cascade at `rate` (Hz): re-derives delays and shelves of the
  // active stages. Not for the audio thread's hot path, but allocation-free.
  void setRate(double newRate);
  // 1 to 16 active steps; steps that become active start fresh.
  void setStages(int n);
  // Re-derives the delay from `speaker` and `listener` (callers keep
  // listener >= speaker / 2). Stages whose delay time is unchanged are left alone.
  void updateGeometry();
  // New shelf frequency (Hz) and gain (dB) for every active stage; filter
  // state is kept.
  void setShelf(float newFrequency, float newGain);

  // The delay time of the current geometry, in seconds.
  double delaySeconds() const;

  // The shelf design of every stage: a high shelf whose Q follows the
  // frequency, with the frequency kept below Nyquist.
  static pelmor::dsp::biquad::Coefficients shelfCoefficients(double frequency, double gain, double rate);
};

}  // namespace auralind
