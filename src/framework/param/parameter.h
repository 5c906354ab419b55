// A host-visible parameter: identity, display metadata, range and stepping,
// VST3 flags and its current value, always normalised to 0..1.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "framework/param/atomic_float.h"
#include "framework/param/smoother.h"

namespace pelmor::param {

// VST3 ParameterInfo flags used by this system; other bits pass unchanged.
inline constexpr uint32_t kCanAutomate = 1;
inline constexpr uint32_t kIsReadOnly = 2;
inline constexpr uint32_t kIsList = 8;
inline constexpr uint32_t kIsProgramChange = 0x8000;
inline constexpr uint32_t kIsBypass = 0x10000;

// Display text of a plain value.
using FormatFunc = std::function<std::string(double plain)>;
// Plain value of a display text.
using ParseFunc = std::function<core::Result<double>(std::string_view text)>;

class Builder;

// Clamps a normalised value to [0, 1]; NaN gives 0.
double ClampNormalized(double v);

// Made once through a Builder; afterwards only the value changes, and every
// other field may be read from any thread.
class Parameter {
 public:
  uint32_t ID = 0;
  std::string Name;
  std::string ShortName;
  std::string Unit;
  double Min = 0;
  double Max = 1;
  double DefaultValue = 0;  // normalised
  int32_t StepCount = 0;    // 0: continuous; n > 0: Max - Min == n whole steps
  uint32_t Flags = kCanAutomate;
  int32_t UnitID = 0;

  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  // Plain -> normalised, clamped to [0, 1]; NaN gives 0.
  double Normalize(double plain) const;
  // Normalised -> plain; stepped parameters always give a whole step.
  double Denormalize(double normalized) const;

  // One atomic load.
  double GetNormalized() const { return value_.Load(); }
  double GetPlain() const { return Denormalize(GetNormalized()); }
  // Ignores NaN and infinities, clamps to [0, 1], stores with one exchange;
  // a registered parameter then counts the store in its registry's Changes.
  void SetNormalized(double value);
  // Ignores non-finite input; otherwise stores Normalize(plain).
  void SetPlain(double plain);

  // Display text of the normalised `value` (not of the current value).
  std::string FormatValue(double normalized) const;
  // Normalised value of a display text; never changes the current value.
  core::Result<double> ParseValue(std::string_view text) const;

  bool IsStepped() const { return StepCount > 0; }
  bool Logarithmic() const { return logarithmicFactor_ > 0; }
  const Smoother* AttachedSmoother() const { return smoother_.get(); }

 private:
  friend class Builder;
  friend class Registry;
  Parameter() = default;

  AtomicFloat64 value_;
  std::atomic<uint64_t>* changes_ = nullptr;  // the registry's count
  std::shared_ptr<Smoother> smoother_;
  double logarithmicFactor_ = 0;
  double logarithmicScale_ = 1;
  FormatFunc formatFunc_;
  ParseFunc parseFunc_;
};

}  // namespace pelmor::param
