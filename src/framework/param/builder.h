// The fluent builder of parameters: steps never fail on the spot; problems
// are collected and reported together by TryBuild.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "framework/param/parameter.h"

namespace pelmor::param {

struct ChoiceOption;

class Builder {
 public:
  Builder(uint32_t id, std::string name);
  // Copies are independent: each owns its own parameter under construction.
  Builder(const Builder& other);
  Builder& operator=(const Builder& other);
  Builder(Builder&&) = default;
  Builder& operator=(Builder&&) = default;

  Builder& ShortName(std::string text);
  Builder& Unit(std::string text);
  Builder& Range(double min, double max);
  // Plain default; NaN and infinities are recorded as errors and ignored.
  Builder& Default(double plain);
  // Whole steps; negative counts are recorded as errors and ignored.
  Builder& Steps(int32_t n);
  Builder& Formatter(FormatFunc format, ParseFunc parse);
  Builder& AddFlags(uint32_t bits);
  Builder& RemoveFlags(uint32_t bits);
  Builder& ReadOnly();  // adds kIsReadOnly, removes kCanAutomate
  Builder& Toggle();    // 0..1 in one step
  Builder& Bypass();    // a toggle (unless already stepped) with kIsBypass | kIsList
  // Logarithmic mapping of a continuous parameter; scale ln(1 + factor) keeps
  // Normalize and Denormalize inverse. A factor that is not a finite
  // number >= 0 is recorded as an error and ignored.
  Builder& Logarithmic(double factor);
  Builder& WithSmoother(std::shared_ptr<Smoother> smoother);

  // The parameter, at its default, and the join of every problem found (empty
  // when valid). The parameter is returned even when the error is set; the
  // caller owns it until it registers it (Registry::Add). The builder is
  // spent afterwards.
  std::pair<std::unique_ptr<Parameter>, core::Error> TryBuild();
  // TryBuild for built-in definitions: any problem is a fatal programming error.
  std::unique_ptr<Parameter> MustBuild();

 private:
  friend Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options);
  Parameter& P();

  std::unique_ptr<Parameter> param_;  // owned until built
  double rawDefault_ = 0;
  std::vector<core::Error> errs_;
};

// A builder of an automatable continuous parameter in 0..1, default 0.
Builder New(uint32_t id, std::string name);

}  // namespace pelmor::param
