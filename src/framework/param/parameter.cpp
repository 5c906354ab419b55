/*
 * Maps a parameter between plain and normalized 0..1 values, and stores, formats and parses it.
 * SetPlain goes through SetNormalized, which stores the clamped value, then bumps the change
 * counter and retargets the smoother in plain units. Text leaves through Denormalize and enters
 * through Normalize.
 */
#include "framework/param/parameter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format.h"
#include "framework/param/number.h"

namespace pelmor::param {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();  // 2.220446049250313e-16

}  // namespace

double ClampNormalized(double v) {
  // The negated test also sends NaN to 0.
  if (!(v > 0)) return 0;
  return v < 1 ? v : 1;
}

double Parameter::Normalize(double plain) const {
  if (std::isnan(plain)) return 0;
  // One step is one plain unit, so Max plays no part: Min 2, StepCount 4 and plain 3 give 0.25.
  if (StepCount > 0) return ClampNormalized((plain - Min) / StepCount);
  if (!(Max > Min)) return 0;
  const double u = ClampNormalized((plain - Min) / (Max - Min));
  if (logarithmicFactor_ > kEpsilon && u > 0 && u < 1) {
    // With factor 99 and scale ln 100, u = 1/11 gives ln 10 / ln 100 = 0.5.
    return ClampNormalized(std::log1p(u * logarithmicFactor_) / logarithmicScale_);
  }
  return u;
}

double Parameter::Denormalize(double normalized) const {
  const double n = ClampNormalized(normalized);
  if (StepCount > 0) return Min + std::round(n * StepCount);
  if (!(logarithmicFactor_ > 0)) return Min + n * (Max - Min);
  if (n == 0) return Min;
  if (n == 1) return Max;
  double v = n;
  if (logarithmicFactor_ > kEpsilon) v = ClampNormalized(std::expm1(n * logarithmicScale_) / logarithmicFactor_);
  return std::min(Min + v * (Max - Min), Max);
}

void Parameter::SetNormalized(double value) {
  if (!std::isfinite(value)) return;
  const double v = ClampNormalized(value);
  value_.Exchange(v);
  // Counted after the store, so a reader that acquires the new count also sees the value.
  if (changes_ != nullptr) changes_->fetch_add(1, std::memory_order_release);
  if (smoother_) smoother_->SetTarget(Denormalize(v));
}

void Parameter::SetPlain(double plain) {
  if (!std::isfinite(plain)) return;
  SetNormalized(Normalize(plain));
}

std::string Parameter::FormatValue(double normalized) const {
  const double plain = Denormalize(normalized);
  if (formatFunc_) return formatFunc_(plain);
  return core::FormatFixed(plain, StepCount > 0 ? 0 : 2);
}

core::Result<double> Parameter::ParseValue(std::string_view text) const {
  core::Result<double> plain = parseFunc_ ? parseFunc_(text) : ParseFloat(text);
  if (!plain.Ok()) return plain.Err();
  // Out-of-range numbers clamp instead of failing.
  return Normalize(*plain);
}

}  // namespace pelmor::param
