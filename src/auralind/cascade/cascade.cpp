#include "auralind/cascade/cascade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/design/shelf.h"

#include <emmintrin.h>

namespace auralind {

using pelmor::dsp::biquad::Coefficients;

void crossStage::deriveDelay() {
  double D = rate * seconds;
  // Geometry outside the callers' invariant (or a NaN) must not reach past the ring.
  if (!(D >= 0)) D = 0;
  if (D > kRingSize - 1) D = kRingSize - 1;
  const int n = static_cast<int>(D);
  if (n != size) {
    const int m = std::max({size, 4, n});
    std::fill(ring.begin(), ring.begin() + m, 0.0f);
    size = n;
    if (pos >= std::max(n, 4)) pos = 0;
  }
  fractional = static_cast<float>(D - n);
}

void crossStage::reset(double stageRate) {
  *this = crossStage{};
  rate = stageRate;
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
  const double dt = delaySeconds();
  for (int i = 0; i < count; ++i) {
    for (crossStage& s : stages[i]) {
      if (s.seconds == dt) continue;
      s.seconds = dt;
      s.deriveDelay();
    }
  }
}

void cascade::setStages(int n) {
  n = std::clamp(n, 1, kMaxSteps);
  if (n > count) {
    const Coefficients k = shelfCoefficients(frequency, gain, rate);
    for (int i = count; i < n; ++i) {
      for (crossStage& s : stages[i]) {
        s.reset(rate);
        s.shelf.coeffs = k;
        s.shelfConfigured = true;
      }
    }
  }
  count = n;
  updateGeometry();
}

void cascade::setRate(double newRate) {
  if (newRate == rate) return;
  rate = newRate;
  const Coefficients k = shelfCoefficients(frequency, gain, rate);
  for (int i = 0; i < count; ++i) {
    for (crossStage& s : stages[i]) {
      if (s.shelfConfigured) s.shelf.coeffs = k;
      s.rate = rate;
      s.deriveDelay();
    }
  }
}

void cascade::setShelf(float newFrequency, float newGain) {
  frequency = newFrequency;
  gain = newGain;
  const Coefficients k = shelfCoefficients(frequency, gain, rate);
  for (int i = 0; i < count; ++i) {
    for (crossStage& s : stages[i]) {
      s.shelfConfigured = true;
      // Every active stage runs at the cascade's rate; design for a stage's
      // own rate should one ever differ.
      s.shelf.coeffs = s.rate == rate ? k : shelfCoefficients(frequency, gain, s.rate);
    }
  }
}

Coefficients cascade::shelfCoefficients(double frequency, double gain, double rate) {
  const double f = std::min(frequency, 0.4999 * rate);
  const double w = 2 * std::numbers::pi * f / rate;
  // 1.65 · ln 2
  const double q = 0.5 / std::sinh(std::sqrt((1 + std::cos(w)) / 2) * 1.1436928479239097 * w / std::sin(w));
  return pelmor::dsp::design::HighShelf(f, gain, q, rate);
}

namespace {

// Both sides of one step in the two lanes of SSE2 registers: each lane runs
// exactly the operations of stageRunner::step (IEEE double operations, the
// same roundings to float), so the results are bit for bit those of
// crossStage::process. The history is held widened, which is exact.
class pairRunner {
 public:
  pairRunner(crossStage& s0, crossStage& s1, float attenuation) : s0_(s0), s1_(s1) {
    const auto& k0 = s0.shelf.coeffs;
    const auto& k1 = s1.shelf.coeffs;
    b0_ = _mm_set_pd(k1.B0, k0.B0);
    b1_ = _mm_set_pd(k1.B1, k0.B1);
    b2_ = _mm_set_pd(k1.B2, k0.B2);
    a1_ = _mm_set_pd(k1.A1, k0.A1);
    a2_ = _mm_set_pd(k1.A2, k0.A2);
    d0_ = _mm_set_pd(s1.shelf.d0, s0.shelf.d0);
    d1_ = _mm_set_pd(s1.shelf.d1, s0.shelf.d1);
    h0_ = _mm_set_pd(s1.history[0], s0.history[0]);
    h1_ = _mm_set_pd(s1.history[1], s0.history[1]);
    h2_ = _mm_set_pd(s1.history[2], s0.history[2]);
    h3_ = _mm_set_pd(s1.history[3], s0.history[3]);
    t_ = _mm_set_pd(s1.fractional, s0.fractional);
    att_ = _mm_set1_pd(attenuation);
    pos0_ = s0.pos;
    pos1_ = s1.pos;
    last0_ = s0.size - 1;
    last1_ = s1.size - 1;
  }
  pairRunner(const pairRunner&) = delete;
  pairRunner& operator=(const pairRunner&) = delete;
  ~pairRunner() {
    store(s0_, 0);
    store(s1_, 1);
  }

  // Both sides of a step are always set up together, so they normally share
  // their ring position; then one index serves both rings.
  bool samePosition() const { return pos0_ == pos1_ && last0_ == last1_; }

  template <bool kSamePosition>
  void step(float x0, float x1, float& y0, float& y1) {
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d v = _mm_xor_pd(_mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(x0), _mm_set_ss(x1))), sign);
    const __m128d y = _mm_add_pd(_mm_mul_pd(b0_, v), d0_);
    d0_ = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(b1_, v), _mm_mul_pd(a1_, y)), d1_);
    d1_ = _mm_sub_pd(_mm_mul_pd(b2_, v), _mm_mul_pd(a2_, y));
    const __m128 w = _mm_cvtpd_ps(_mm_mul_pd(att_, y));
    s0_.ring[pos0_] = _mm_cvtss_f32(w);
    s1_.ring[pos1_] = _mm_cvtss_f32(_mm_shuffle_ps(w, w, 1));
    ++pos0_;
    if (pos0_ >= last0_) pos0_ = 0;
    if constexpr (kSamePosition) {
      pos1_ = pos0_;
    } else {
      ++pos1_;
      if (pos1_ >= last1_) pos1_ = 0;
    }
    const __m128d f = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(s0_.ring[pos0_]), _mm_set_ss(s1_.ring[pos1_])));
    const __m128d c = h0_, d = h1_, e = h2_;
    h3_ = e;
    h2_ = d;
    h1_ = c;
    h0_ = f;
    const __m128d half = _mm_set1_pd(0.5);
    __m128d r = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(2), d), _mm_sub_pd(f, _mm_mul_pd(_mm_set1_pd(2.5), c)));
    r = _mm_sub_pd(r, _mm_mul_pd(half, e));
    const __m128d cubic =
        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1.5), _mm_sub_pd(c, d)), _mm_mul_pd(half, _mm_sub_pd(e, f)));
    r = _mm_mul_pd(_mm_add_pd(r, _mm_mul_pd(cubic, t_)), t_);
    r = _mm_mul_pd(_mm_add_pd(r, _mm_mul_pd(half, _mm_sub_pd(d, f))), t_);
    const __m128 out = _mm_cvtpd_ps(_mm_add_pd(r, c));
    y0 = _mm_cvtss_f32(out);
    y1 = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
  }

 private:
  static double lane(__m128d v, int i) { return i == 0 ? _mm_cvtsd_f64(v) : _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

  void store(crossStage& s, int i) const {
    s.shelf.d0 = lane(d0_, i);
    s.shelf.d1 = lane(d1_, i);
    s.history = {static_cast<float>(lane(h0_, i)), static_cast<float>(lane(h1_, i)),
                 static_cast<float>(lane(h2_, i)), static_cast<float>(lane(h3_, i))};
    s.pos = i == 0 ? pos0_ : pos1_;
  }

  crossStage& s0_;
  crossStage& s1_;
  __m128d b0_, b1_, b2_, a1_, a2_, d0_, d1_, h0_, h1_, h2_, h3_, t_, att_;
  int pos0_, pos1_, last0_, last1_;
};

// One step over m samples. The AVX2 clone is the same operations in VEX
// encoding (three-operand forms, fewer register copies); the loader picks it
// where the CPU has AVX2.
__attribute__((target_clones("avx2", "default"))) void runStep(crossStage& s0, crossStage& s1, float attenuation,
                                                                const float* in0, const float* in1, float* out0,
                                                                float* out1, int m) {
  pairRunner sides(s0, s1, attenuation);
  if (sides.samePosition()) {
    for (int k = 0; k < m; ++k) sides.step<true>(in0[k], in1[k], out0[k], out1[k]);
  } else {
    for (int k = 0; k < m; ++k) sides.step<false>(in0[k], in1[k], out0[k], out1[k]);
  }
}

}  // namespace

void cascade::processBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
  // Steps only feed forward (step i + 1 reads step i's output of the same
  // sample), so running each step over a chunk gives the per-sample results.
  constexpr int kChunk = 64;
  float sumL[kChunk], sumR[kChunk], buf[2][2][kChunk];
  for (int start = 0; start < n; start += kChunk) {
    const int m = std::min(kChunk, n - start);
    float* feedL = buf[0][0];
    float* feedR = buf[0][1];
    for (int k = 0; k < m; ++k) {
      feedL[k] = sumL[k] = inLeft[start + k] * output;
      feedR[k] = sumR[k] = inRight[start + k] * output;
    }
    for (int i = 0; i < count; ++i) {
      float* a = buf[(i + 1) & 1][0];
      float* b = buf[(i + 1) & 1][1];
      runStep(stages[i][0], stages[i][1], attenuation, feedR, feedL, a, b, m);
      for (int k = 0; k < m; ++k) {
        sumL[k] = sumL[k] + a[k];
        sumR[k] = sumR[k] + b[k];
      }
      feedL = a;
      feedR = b;
    }
    for (int k = 0; k < m; ++k) {
      outLeft[start + k] = sumL[k];
      outRight[start + k] = sumR[k];
    }
  }
}

void cascade::init() {
  rate = kStageRate;
  speaker = 100;
  listener = 100;
  attenuation = static_cast<float>(std::pow(10.0, -0.3));
  output = static_cast<float>(std::pow(10.0, -0.15));
  count = 0;
  setStages(8);
  setShelf(1400, -10);
}

}  // namespace auralind
