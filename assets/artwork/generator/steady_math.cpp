/*
 * Supplies the generator's mathematics and its repeatable noise. The transcendental functions
 * reduce their argument to a small interval, sum a fixed number of series terms and undo the
 * reduction; Cos relies on Sin, and Pow on Log and Exp. ValueNoise blends hashed lattice values.
 * Nothing here keeps state, so the drawing threads can share it, but changing a term count or the
 * order of operations can change the pictures.
 */
#include "steady_math.h"

#include <cmath>

namespace artgen {

namespace {

constexpr double kLn2 = 0.69314718055994530942;

// Series of sin on −π/2 … π/2.
double sinKernel(double r) {
  const double r2 = r * r;
  double term = r, sum = r;
  for (int k = 1; k <= 8; ++k) {
    term = -term * r2 / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

// Series of atan on |u| ≤ tan(π/8).
double atanKernel(double u) {
  const double u2 = u * u;
  double power = u, sum = 0;
  for (int k = 0; k < 15; ++k) {
    sum += (k % 2 ? -power : power) / (2 * k + 1);
    power *= u2;
  }
  return sum;
}

// atan on 0 … ∞.
double atanPositive(double t) {
  bool inverted = false;
  if (t > 1) {
    t = 1 / t;
    inverted = true;
  }
  // Above tan(π/8) the argument is shifted by π/4 to stay in the kernel's range. For t = 2:
  // inverted to 0.5, shifted to −1/3, giving 0.4636, and π/2 − 0.4636 = 1.1071.
  double a = t > 0.41421356237309503 ? kPi / 4 + atanKernel((t - 1) / (t + 1)) : atanKernel(t);
  return inverted ? kPi / 2 - a : a;
}

}  // namespace

double Sin(double x) {
  // Removes the nearest whole number of turns, then mirrors into the kernel's range: 3 becomes π −
  // 3 = 0.1416, which has the same sine.
  double r = x - std::floor(x / (2 * kPi) + 0.5) * (2 * kPi);
  if (r > kPi / 2) r = kPi - r;
  if (r < -kPi / 2) r = -kPi - r;
  return sinKernel(r);
}

double Cos(double x) { return Sin(x + kPi / 2); }

double Atan2(double y, double x) {
  if (x == 0 && y == 0) return 0;
  if (x == 0) return y > 0 ? kPi / 2 : -kPi / 2;
  const double a = atanPositive(std::fabs(y / x));
  if (x > 0) return y < 0 ? -a : a;
  return y < 0 ? a - kPi : kPi - a;
}

double Exp(double x) {
  if (x < -700) return 0;
  // Splits x into k·ln 2 + r with |r| at most about 0.35, so the series is short and ldexp applies
  // 2^k.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  double term = 1, sum = 1;
  for (int n = 1; n <= 13; ++n) {
    term = term * r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double Log(double x) {
  int e = 0;
  double m = std::frexp(x, &e);
  // Moves m to about 0.707 … 1.414, centred on 1, where s is small. For x = 8, m = 0.5 and e = 4
  // become 1 and 3, giving 3·ln 2. Needs x > 0.
  if (m < 0.70710678118654752) {
    m *= 2;
    --e;
  }
  const double s = (m - 1) / (m + 1), s2 = s * s;
  double power = s, sum = 0;
  for (int k = 0; k < 14; ++k) {
    sum += power / (2 * k + 1);
    power *= s2;
  }
  return 2 * sum + e * kLn2;
}

double Pow(double base, double exponent) {
  if (base <= 0) return 0;
  return Exp(exponent * Log(base));
}

double PowInt(double base, int exponent) {
  // Squares base once per exponent bit: 12 is binary 1100, so r collects base⁴ · base⁸.
  double r = 1;
  for (; exponent > 0; exponent >>= 1, base *= base)
    if (exponent & 1) r *= base;
  return r;
}

double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
double Clamp01(double x) { return Clamp(x, 0, 1); }
double Mix(double a, double b, double t) { return a + (b - a) * t; }

double Smoothstep(double e0, double e1, double x) {
  // The edges must differ but may be reversed: with e0 = 3 and e1 = −0.5 the result rises as x
  // falls.
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  auto mix = [](std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
  };
  std::uint32_t h = mix(seed ^ 0x9E3779B9u);
  h = mix(h ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu);
  h = mix(h ^ static_cast<std::uint32_t>(y) * 0xC2B2AE35u);
  return h;
}

// The top 24 bits fit a double exactly and the result stays below 1, which Quantize's dither
// relies on.
double Unit(std::uint32_t h) { return (h >> 8) * (1.0 / 16777216.0); }

double ValueNoise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
  const double tx = x - fx, ty = y - fy;
  // This quintic weight has zero slope and curvature at 0 and 1, so neighbouring cells join
  // without visible creases.
  const double sx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  const double sy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const double a = Unit(Hash(ix, iy, seed)), b = Unit(Hash(ix + 1, iy, seed));
  const double c = Unit(Hash(ix, iy + 1, seed)), d = Unit(Hash(ix + 1, iy + 1, seed));
  return Mix(Mix(a, b, sx), Mix(c, d, sx), sy);
}

}  // namespace artgen
