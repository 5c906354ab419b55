// Elementary functions built from IEEE-exact operations only (+, −, ×, ÷,
// sqrt, floor, ldexp), so that the artwork comes out bit for bit the same
// whatever libm and CPU the generator runs on.
#pragma once

#include <cstdint>

namespace artgen {

inline constexpr double kPi = 3.14159265358979323846;

double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
double Exp(double x);
double Log(double x);
double Pow(double base, double exponent);  // base > 0
double PowInt(double base, int exponent);  // exponent ≥ 0

double Clamp(double x, double lo, double hi);
double Clamp01(double x);
double Mix(double a, double b, double t);
double Smoothstep(double e0, double e1, double x);

// Seeded integer hash and value noise on the unit lattice, in 0..1.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed);
double Unit(std::uint32_t h);
double ValueNoise(double x, double y, std::uint32_t seed);

}  // namespace artgen
