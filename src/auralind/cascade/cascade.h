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

#include "auralind/cascade/hermite_curve.inc"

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
  float process(float x, float attenuation);

  // The same over n samples (in and out may be the same array).
  void processBlock(const float* in, float* out, int n, float attenuation);

  // 4-point third-order Hermite (Catmull-Rom) between c (t = 0) and d (t = 1),
  // with f the point before c and e the point after d; 64-bit arithmetic.
  static float hermite(double f, double c, double d, double e, double t) {
    return static_cast<float>(hermiteCurve(f, c, d, e, t));
  }

  // Derives size and fractional from `seconds` at this stage's rate. The ring
  // is cleared only when the whole-sample length changes; the history stays.
  void deriveDelay();

  // A fresh stage: pass-through shelf, silence, no delay.
  void reset(double stageRate);
};

// A stage's running state in locals, so that a loop over samples keeps it
// in registers; `step` is the one definition of a stage's sample.
class stageRunner {
 public:
  explicit stageRunner(crossStage& s)
      : stage_(s), shelf_(s.shelf), pos_(s.pos), size_(s.size), t_(s.fractional),
        h0_(s.history[0]), h1_(s.history[1]), h2_(s.history[2]), h3_(s.history[3]) {}
  stageRunner(const stageRunner&) = delete;
  stageRunner& operator=(const stageRunner&) = delete;
  ~stageRunner() {
    stage_.shelf = shelf_;
    stage_.pos = pos_;
    stage_.history = {h0_, h1_, h2_, h3_};
  }

  float step(float x, float attenuation) {
    const double v = -static_cast<double>(x);
    const double y = shelf_.Process(v);
    float* ring = stage_.ring.data();
    ring[pos_] = static_cast<float>(attenuation * y);
    ++pos_;
    if (pos_ >= size_ - 1) pos_ = 0;
    const float f = ring[pos_];
    const float c = h0_, d = h1_, e = h2_;
    h0_ = f;
    h1_ = c;
    h2_ = d;
    h3_ = e;
    return crossStage::hermite(f, c, d, e, t_);
  }

 private:
  crossStage& stage_;
  pelmor::dsp::biquad::Section shelf_;
  int pos_;
  const int size_;
  const double t_;
  float h0_, h1_, h2_, h3_;
};

inline float crossStage::process(float x, float attenuation) { return stageRunner(*this).step(x, attenuation); }

inline void crossStage::processBlock(const float* in, float* out, int n, float attenuation) {
  stageRunner r(*this);
  for (int k = 0; k < n; ++k) out[k] = r.step(in[k], attenuation);
}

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

  // The same as calling process for each sample in order, bit for bit, but
  // over chunks of the block with several steps at once in vector lanes and
  // every stage's state in registers (the fastest kernel of
  // cascade/block_kernels.h that this machine runs). Outputs may be the same
  // arrays as the inputs.
  void processBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);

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
