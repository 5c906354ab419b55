// The crosstalk cancellation cascade: each channel, inverted, delayed by the
// far-ear minus near-ear travel time, attenuated and high-shelf filtered, is
// fed into the other channel, and the step repeats on its own result up to 16
// times.
//
// The cascade always runs at the host's rate: setRate re-derives every active
// stage's delay and shelf, and a stage that becomes active starts from silence
// with the cascade's current rate and shelf.
//
// The stages are stored by lane (laneBlock), the layout the block kernels
// run on; crossStage is one stage as a value, for reading and setting a stage
// and for running one on its own.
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

// The positions a ring's `pos` takes for a stage of `size`: 0 ... size − 2,
// or only 0 for sizes 0 to 2.
inline int ringCells(int size) { return size > 2 ? size - 1 : 1; }

// The row that holds cell c of a ring of `cells` cells rotated by `offset`
// (see laneBlock): cells beyond the ones its position takes stay in place.
inline int ringRow(int c, int cells, int offset) {
  if (c >= cells) return c;
  const int r = c + offset;
  return r >= cells ? r - cells : r;
}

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

  // Derives size and fractional from `seconds` at this stage's rate. The ring
  // is cleared only when the whole-sample length changes; the history stays.
  void deriveDelay();
};

// The whole-sample length and the fraction (held at 32-bit precision) of a
// delay of `seconds` at `rate`, kept inside the ring.
struct delayLength {
  int size;
  double fractional;
};
delayLength lengthOf(double rate, double seconds);

// Ring cells cleared when a stage's length changes from `from` to `to`, and
// whether its position survives the change.
inline int clearedCells(int from, int to) { return from > to ? (from > 4 ? from : 4) : (to > 4 ? to : 4); }
inline bool keepsPosition(int pos, int to) { return pos < (to > 4 ? to : 4); }

inline constexpr int kBlockSteps = 4;
inline constexpr int kBlockLanes = 2 * kBlockSteps;
inline constexpr int kLaneBlocks = kMaxSteps / kBlockSteps;

// Four steps, both sides each, field by field with the stages side by side:
// lane 2 · step + side. A ring row holds one cell of every lane; cell c of a
// lane's ring is in row c when c is beyond the cells its position takes, else
// in row (c + offset) mod cells, so that lanes at different positions can
// still write one row together (the cascade chooses offsets that way).
struct laneBlock {
  alignas(64) double b0[kBlockLanes];
  alignas(64) double b1[kBlockLanes];
  alignas(64) double b2[kBlockLanes];
  alignas(64) double a1[kBlockLanes];
  alignas(64) double a2[kBlockLanes];
  alignas(64) double d0[kBlockLanes];
  alignas(64) double d1[kBlockLanes];
  alignas(64) double fractional[kBlockLanes];
  alignas(64) float history[4][kBlockLanes];
  // Each lane's interpolated output of its next sample, where the cascade's
  // `interpolatedAhead` says so.
  alignas(64) float ahead[kBlockLanes];
  alignas(64) float ring[kRingSize][kBlockLanes];
  double rate[kBlockLanes];
  double seconds[kBlockLanes];
  int size[kBlockLanes];
  int pos[kBlockLanes];
  int offset[kBlockLanes];
  bool shelfConfigured[kBlockLanes];

  laneBlock();

  // The row of cell c of lane l.
  int row(int l, int c) const { return ringRow(c, ringCells(size[l]), offset[l]); }
  // Lane l made a fresh stage running at `stageRate`.
  void reset(int l, double stageRate);
};

// A stage's running state in locals, so that a loop over samples keeps it
// in registers; `step` is the one definition of a stage's sample, for a
// crossStage and for a lane alike.
class stageRunner {
 public:
  explicit stageRunner(crossStage& s)
      : shelf_(s.shelf), ring_(s.ring.data()), stride_(1), cells_(ringCells(s.size)), offset_(0), pos_(s.pos),
        size_(s.size), t_(s.fractional), h0_(s.history[0]), h1_(s.history[1]), h2_(s.history[2]),
        h3_(s.history[3]), d0_(&s.shelf.d0), d1_(&s.shelf.d1), posOut_(&s.pos), history_(s.history.data()),
        historyStride_(1) {}
  stageRunner(laneBlock& b, int l)
      : shelf_{{b.b0[l], b.b1[l], b.b2[l], b.a1[l], b.a2[l]}, b.d0[l], b.d1[l]},
        ring_(&b.ring[0][l]),
        stride_(kBlockLanes),
        cells_(ringCells(b.size[l])),
        offset_(b.offset[l]),
        pos_(b.pos[l]),
        size_(b.size[l]),
        t_(b.fractional[l]),
        h0_(b.history[0][l]),
        h1_(b.history[1][l]),
        h2_(b.history[2][l]),
        h3_(b.history[3][l]),
        d0_(&b.d0[l]),
        d1_(&b.d1[l]),
        posOut_(&b.pos[l]),
        history_(&b.history[0][l]),
        historyStride_(kBlockLanes) {}
  stageRunner(const stageRunner&) = delete;
  stageRunner& operator=(const stageRunner&) = delete;
  ~stageRunner() {
    *d0_ = shelf_.d0;
    *d1_ = shelf_.d1;
    *posOut_ = pos_;
    history_[0] = h0_;
    history_[historyStride_] = h1_;
    history_[2 * historyStride_] = h2_;
    history_[3 * historyStride_] = h3_;
  }

  float step(float x, float attenuation) {
    const double v = -static_cast<double>(x);
    const double y = shelf_.Process(v);
    cell(pos_) = static_cast<float>(attenuation * y);
    ++pos_;
    if (pos_ >= size_ - 1) pos_ = 0;
    const float f = cell(pos_);
    const float c = h0_, d = h1_, e = h2_;
    h0_ = f;
    h1_ = c;
    h2_ = d;
    h3_ = e;
    return static_cast<float>(hermiteCurve<double>(f, c, d, e, t_));
  }

 private:
  float& cell(int c) { return ring_[ringRow(c, cells_, offset_) * stride_]; }

  pelmor::dsp::biquad::Section shelf_;
  float* const ring_;
  const int stride_;
  const int cells_;
  const int offset_;
  int pos_;
  const int size_;
  const double t_;
  float h0_, h1_, h2_, h3_;
  double* const d0_;
  double* const d1_;
  int* const posOut_;
  float* const history_;
  const int historyStride_;
};

inline float crossStage::process(float x, float attenuation) { return stageRunner(*this).step(x, attenuation); }

struct stereoSample {
  float left;
  float right;
};

using stageArray = std::array<std::array<crossStage, 2>, kMaxSteps>;

struct cascade {
  std::array<laneBlock, kLaneBlocks> lanes;  // step i side s: block i / 4, lane 2 · (i mod 4) + s
  int count = 0;
  float speaker = 0;
  float listener = 0;
  float frequency = 0;
  float gain = 0;
  float attenuation = 0;
  float output = 0;
  double rate = kStageRate;
  // Lane blocks (bit b for block b) whose `ahead` holds the outputs of their
  // next sample: a block run alone leaves them, so that the next run need
  // not wait for the interpolation; anything else that changes a stage
  // clears them.
  unsigned interpolatedAhead = 0;

  // One stereo sample, 32-bit arithmetic; the output gain scales the direct
  // signal and every cancellation term. A non-finite input sample counts as
  // silence.
  stereoSample process(float left, float right);

  // The same as calling process for each sample in order, bit for bit, but
  // over chunks of the block with several steps at once in vector lanes and
  // every stage's state in registers (the fastest kernel of
  // cascade/block_kernels.h that this machine runs). Outputs may be the same
  // arrays as the inputs. A block that leaves a filter of an active step
  // non-finite (an input beyond the 32-bit range) silences the running state.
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

  // Step `step`, side `side` as a value; both sides of a step; every stage.
  crossStage stage(int step, int side) const;
  std::array<crossStage, 2> sides(int step) const { return {stage(step, 0), stage(step, 1)}; }
  stageArray stages() const;
  // Replaces one stage (its ring may land rotated, see laneBlock).
  void setStage(int step, int side, const crossStage& s);

  // Silence in every active step: filter state, ring and history cleared;
  // settings, lengths and positions kept.
  void silence();

  // The delay time of the current geometry, in seconds.
  double delaySeconds() const;

  // The shelf design of every stage: a high shelf whose Q follows the
  // frequency, with the frequency kept below Nyquist.
  static pelmor::dsp::biquad::Coefficients shelfCoefficients(double frequency, double gain, double rate);

 private:
  // Lanes of block b that belong to active steps.
  int activeLanes(int b) const;
  // deriveDelay of one lane, which joins the row of the block's other
  // active lanes of its length when its ring is cleared.
  void deriveDelay(int b, int l);
  // The offset that makes lane l (`cells` cells, next write at `pos`) write
  // in the same row as the block's other active lanes of that length.
  int joinedOffset(int b, int l, int cells, int pos) const;
};

}  // namespace auralind
