/*
 * Runs the cascade one stereo sample at a time and keeps the stored delays, rings and shelf
 * coefficients in step with the settings. Geometry, rate and step count changes all end in
 * deriveDelay, which takes its length from lengthOf and, when that length changes, picks a new
 * ring rotation through joinedOffset. Silencing and the rate, shelf and geometry updates reach
 * active steps only, so a dropped step goes stale until setStages resets it on its return.
 */
#include "auralind/cascade/cascade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/design/shelf.h"

namespace auralind {

using pelmor::dsp::biquad::Coefficients;

// At 44100 Hz with both distances 100 cm, the delay of about 0.2346 ms gives D of about 10.347, so
// size is 10 and fractional 0.347. Negative and NaN products become 0, and the upper limit is 387,
// the ring's last index.
delayLength lengthOf(double rate, double seconds) {
  double D = rate * seconds;
  // Geometry outside the callers' invariant (or a NaN) must not reach past the ring.
  if (!(D >= 0)) D = 0;
  if (D > kRingSize - 1) D = kRingSize - 1;
  const int n = static_cast<int>(D);
  return {n, static_cast<float>(D - n)};
}

void crossStage::deriveDelay() {
  const delayLength d = lengthOf(rate, seconds);
  if (d.size != size) {
    // The count is the largest of the old size, the new size and 4, so no sample laid out for the
    // old length is read at the new one. Going from 10 to 6 clears 10 cells and restarts a
    // position of 8 at 0, while a position of 5 stays.
    std::fill(ring.begin(), ring.begin() + clearedCells(size, d.size), 0.0f);
    if (!keepsPosition(pos, d.size)) pos = 0;
    size = d.size;
  }
  fractional = d.fractional;
}

laneBlock::laneBlock() {
  for (int l = 0; l < kBlockLanes; ++l) reset(l, kStageRate);
}

void laneBlock::reset(int l, double stageRate) {
  b0[l] = 1;
  b1[l] = b2[l] = a1[l] = a2[l] = 0;
  d0[l] = d1[l] = 0;
  fractional[l] = 0;
  for (float* h : history) h[l] = 0;
  ahead[l] = 0;
  for (float* cell : ring) cell[l] = 0;
  rate[l] = stageRate;
  seconds[l] = 0;
  size[l] = pos[l] = offset[l] = 0;
  shelfConfigured[l] = false;
}

// With 6 steps, block 0 has all 8 lanes active, block 1 has 4, and the later blocks clamp to 0.
int cascade::activeLanes(int b) const { return std::clamp(2 * (count - kBlockSteps * b), 0, kBlockLanes); }

// The first active lane of the same length decides; without one the offset is 0. With 9 cells, a
// neighbour about to write row 7 and this lane at position 2, the offset is 5, which puts cell 2
// in row 7.
int cascade::joinedOffset(int b, int l, int cells, int pos) const {
  const laneBlock& k = lanes[b];
  for (int j = 0; j < activeLanes(b); ++j) {
    if (j == l || ringCells(k.size[j]) != cells || k.pos[j] >= cells) continue;
    const int row = k.row(j, k.pos[j]);
    // A position beyond the cells writes there once and goes on at cell 0,
    // in the row the others go on in.
    const int r = pos < cells ? row - pos : row + 1;
    // The row difference can be negative, and % keeps the sign: row 2 with position 8 of 9 gives
    // -6, which becomes 3.
    return ((r % cells) + cells) % cells;
  }
  return 0;
}

void cascade::deriveDelay(int b, int l) {
  laneBlock& k = lanes[b];
  const delayLength d = lengthOf(k.rate[l], k.seconds[l]);
  if (d.size != k.size[l]) {
    // Rows and cells below the cleared count are the same set, so the whole
    // new ring is silent and may be rotated freely.
    const int cleared = clearedCells(k.size[l], d.size);
    for (int r = 0; r < cleared; ++r) k.ring[r][l] = 0;
    if (!keepsPosition(k.pos[l], d.size)) k.pos[l] = 0;
    k.size[l] = d.size;
    // The rotation changes only here, next to the clearing. Changing it over live samples would
    // move them to other cells of the delay.
    k.offset[l] = 0;
    k.offset[l] = joinedOffset(b, l, ringCells(d.size), k.pos[l]);
  }
  k.fractional[l] = d.fractional;
}

crossStage cascade::stage(int step, int side) const {
  const laneBlock& k = lanes[step / kBlockSteps];
  const int l = 2 * (step % kBlockSteps) + side;
  crossStage s;
  s.shelf.coeffs = {k.b0[l], k.b1[l], k.b2[l], k.a1[l], k.a2[l]};
  s.shelf.d0 = k.d0[l];
  s.shelf.d1 = k.d1[l];
  s.shelfConfigured = k.shelfConfigured[l];
  s.rate = k.rate[l];
  s.seconds = k.seconds[l];
  // Undoes the rotation, so the copy holds cell c at index c, as a crossStage with offset 0
  // expects.
  for (int c = 0; c < kRingSize; ++c) s.ring[c] = k.ring[k.row(l, c)][l];
  for (int h = 0; h < 4; ++h) s.history[h] = k.history[h][l];
  s.size = k.size[l];
  s.pos = k.pos[l];
  s.fractional = k.fractional[l];
  return s;
}

stageArray cascade::stages() const {
  stageArray all;
  for (int i = 0; i < kMaxSteps; ++i) all[i] = sides(i);
  return all;
}

void cascade::setStage(int step, int side, const crossStage& s) {
  interpolatedAhead = 0;
  const int b = step / kBlockSteps, l = 2 * (step % kBlockSteps) + side;
  laneBlock& k = lanes[b];
  k.b0[l] = s.shelf.coeffs.B0;
  k.b1[l] = s.shelf.coeffs.B1;
  k.b2[l] = s.shelf.coeffs.B2;
  k.a1[l] = s.shelf.coeffs.A1;
  k.a2[l] = s.shelf.coeffs.A2;
  k.d0[l] = s.shelf.d0;
  k.d1[l] = s.shelf.d1;
  k.shelfConfigured[l] = s.shelfConfigured;
  k.rate[l] = s.rate;
  k.seconds[l] = s.seconds;
  for (int h = 0; h < 4; ++h) k.history[h][l] = s.history[h];
  k.size[l] = s.size;
  k.pos[l] = s.pos;
  k.fractional[l] = s.fractional;
  k.offset[l] = 0;
  k.offset[l] = joinedOffset(b, l, ringCells(s.size), s.pos);
  // row() depends on the lane's size and offset, so both must be set before the ring is copied.
  for (int c = 0; c < kRingSize; ++c) k.ring[k.row(l, c)][l] = s.ring[c];
}

stereoSample cascade::process(float left, float right) {
  interpolatedAhead = 0;
  if (!std::isfinite(left)) left = 0;
  if (!std::isfinite(right)) right = 0;
  const float l = left * output, r = right * output;
  float outL = l, outR = r, feedL = l, feedR = r;
  for (int i = 0; i < count; ++i) {
    laneBlock& k = lanes[i / kBlockSteps];
    const int lane = 2 * (i % kBlockSteps);
    // Side 0 takes the right feed and side 1 the left. Both results are needed before either feed
    // is replaced, and each temporary stageRunner writes its lane's state back at the end of its
    // statement.
    const float a = stageRunner(k, lane).step(feedR, attenuation);
    const float b = stageRunner(k, lane + 1).step(feedL, attenuation);
    outL = outL + a;
    outR = outR + b;
    feedL = a;
    feedR = b;
  }
  return {outL, outR};
}

void cascade::silence() {
  interpolatedAhead = 0;
  for (int b = 0; b < kLaneBlocks; ++b) {
    laneBlock& k = lanes[b];
    // Inactive lanes can be skipped because setStages resets them before they run again.
    for (int l = 0, n = activeLanes(b); l < n; ++l) {
      k.d0[l] = k.d1[l] = 0;
      for (float* h : k.history) h[l] = 0;
      for (float* cell : k.ring) cell[l] = 0;
    }
  }
}

double cascade::delaySeconds() const {
  const double S = speaker, L = listener;
  const float theta = static_cast<float>(std::asin(S / (2 * L)));
  constexpr double halfPi = std::numbers::pi / 2;
  const float nearEar = static_cast<float>(std::sqrt(64 + L * L - 16 * L * std::cos(halfPi - theta)));
  const float farEar = static_cast<float>(std::sqrt(64 + L * L - 16 * L * std::cos(halfPi + theta)));
  return kSecondsPerCm * (static_cast<double>(farEar) - static_cast<double>(nearEar));
}

void cascade::updateGeometry() {
  interpolatedAhead = 0;
  const double dt = delaySeconds();
  for (int i = 0; i < count; ++i) {
    const int b = i / kBlockSteps;
    for (int l = 2 * (i % kBlockSteps); l < 2 * (i % kBlockSteps) + 2; ++l) {
      // A NaN delay never compares equal, so it goes on to lengthOf, which turns it into length 0.
      if (lanes[b].seconds[l] == dt) continue;
      lanes[b].seconds[l] = dt;
      deriveDelay(b, l);
    }
  }
}

namespace {

void setCoefficients(laneBlock& k, int l, const Coefficients& c) {
  k.b0[l] = c.B0;
  k.b1[l] = c.B1;
  k.b2[l] = c.B2;
  k.a1[l] = c.A1;
  k.a2[l] = c.A2;
}

}  // namespace

void cascade::setStages(int n) {
  interpolatedAhead = 0;
  n = std::clamp(n, 1, kMaxSteps);
  if (n > count) {
    const Coefficients k = shelfCoefficients(frequency, gain, rate);
    for (int i = count; i < n; ++i) {
      laneBlock& block = lanes[i / kBlockSteps];
      for (int l = 2 * (i % kBlockSteps); l < 2 * (i % kBlockSteps) + 2; ++l) {
        // A step that was active before still holds old audio and perhaps an old rate. The reset
        // also sets its delay time to 0, which updateGeometry below then replaces.
        block.reset(l, rate);
        setCoefficients(block, l, k);
        block.shelfConfigured[l] = true;
      }
    }
  }
  // Must precede updateGeometry, which loops over count and, through activeLanes, uses it to find
  // lanes to join.
  count = n;
  updateGeometry();
}

void cascade::setRate(double newRate) {
  if (newRate == rate) return;
  interpolatedAhead = 0;
  rate = newRate;
  const Coefficients k = shelfCoefficients(frequency, gain, rate);
  for (int i = 0; i < count; ++i) {
    const int b = i / kBlockSteps;
    for (int l = 2 * (i % kBlockSteps); l < 2 * (i % kBlockSteps) + 2; ++l) {
      if (lanes[b].shelfConfigured[l]) setCoefficients(lanes[b], l, k);
      // deriveDelay reads the lane's own rate, so it has to be stored first. The delay time stays
      // the same: 10.347 samples at 44100 Hz become about 20.695 at 88200 Hz, and the changed
      // length clears the ring.
      lanes[b].rate[l] = rate;
      deriveDelay(b, l);
    }
  }
}

void cascade::setShelf(float newFrequency, float newGain) {
  frequency = newFrequency;
  gain = newGain;
  const Coefficients k = shelfCoefficients(frequency, gain, rate);
  for (int b = 0; b < kLaneBlocks; ++b) {
    laneBlock& block = lanes[b];
    const int n = activeLanes(b);
    std::fill_n(block.shelfConfigured, n, true);
    std::fill_n(block.b0, n, k.B0);
    std::fill_n(block.b1, n, k.B1);
    std::fill_n(block.b2, n, k.B2);
    std::fill_n(block.a1, n, k.A1);
    std::fill_n(block.a2, n, k.A2);
    // Every active stage runs at the cascade's rate; design for a stage's
    // own rate should one ever differ.
    for (int l = 0; l < n; ++l) {
      if (block.rate[l] != rate) setCoefficients(block, l, shelfCoefficients(frequency, gain, block.rate[l]));
    }
  }
}

// The cap keeps w below pi, where sin(w) would be 0 and the division would fail. The square root
// equals cos(w / 2), which offsets the growth of w / sin(w), so q stays finite up to the cap. For
// 1400 Hz at 44100 Hz, q is about 0.354.
Coefficients cascade::shelfCoefficients(double frequency, double gain, double rate) {
  const double f = std::min(frequency, 0.4999 * rate);
  const double w = 2 * std::numbers::pi * f / rate;
  // 1.65 · ln 2
  const double q = 0.5 / std::sinh(std::sqrt((1 + std::cos(w)) / 2) * 1.1436928479239097 * w / std::sin(w));
  return pelmor::dsp::design::HighShelf(f, gain, q, rate);
}

void cascade::init() {
  rate = kStageRate;
  speaker = 100;
  listener = 100;
  attenuation = static_cast<float>(std::pow(10.0, -0.3));
  output = static_cast<float>(std::pow(10.0, -0.15));
  // From 0, setStages treats all 8 steps as new and resets them. The distances must already be
  // set, since it derives the delays too.
  count = 0;
  setStages(8);
  // Comes after setStages because it fills active lanes only; it replaces the coefficients just
  // designed from the previous frequency and gain.
  setShelf(1400, -10);
}

}  // namespace auralind
