#include "auralind/cascade/cascade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/design/shelf.h"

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
