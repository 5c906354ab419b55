/*
 * Collects a parameter's settings in a private Parameter and hands it out once. Steps write
 * straight into that object, while rejected values leave it unchanged and add to the error list.
 * The plain default stays apart until TryBuild, because normalising it needs the final range, step
 * count and logarithmic factor. TryBuild then checks the combined settings and gives up the
 * object, after which P() treats the builder as spent.
 */
#include "framework/param/builder.h"

#include <cmath>

#include "core/fatal.h"
#include "core/format.h"
#include "framework/param/errors.h"

namespace pelmor::param {

Builder::Builder(uint32_t id, std::string name) : param_(new Parameter()) {
  param_->ID = id;
  // The name is copied here before the move below empties it.
  param_->ShortName = name;
  param_->Name = std::move(name);
}

// Parameter can't be copied, so its fields are carried over one by one; a field added there must
// be added here too. A spent builder copies as spent. The smoother pointer is shared, so both
// copies feed the same smoother.
Builder::Builder(const Builder& other) : rawDefault_(other.rawDefault_), errs_(other.errs_) {
  if (!other.param_) return;
  const Parameter& o = *other.param_;
  param_.reset(new Parameter());
  Parameter& p = *param_;
  p.ID = o.ID;
  p.Name = o.Name;
  p.ShortName = o.ShortName;
  p.Unit = o.Unit;
  p.Min = o.Min;
  p.Max = o.Max;
  p.DefaultValue = o.DefaultValue;
  p.StepCount = o.StepCount;
  p.Flags = o.Flags;
  p.UnitID = o.UnitID;
  p.value_.Store(o.value_.Load());
  p.smoother_ = o.smoother_;
  p.logarithmicFactor_ = o.logarithmicFactor_;
  p.logarithmicScale_ = o.logarithmicScale_;
  p.formatFunc_ = o.formatFunc_;
  p.parseFunc_ = o.parseFunc_;
}

Builder& Builder::operator=(const Builder& other) {
  if (this != &other) *this = Builder(other);
  return *this;
}

Parameter& Builder::P() {
  if (!param_) core::Fatal("param: builder used after build");
  return *param_;
}

Builder& Builder::ShortName(std::string text) {
  P().ShortName = std::move(text);
  return *this;
}

Builder& Builder::Unit(std::string text) {
  P().Unit = std::move(text);
  return *this;
}

Builder& Builder::Range(double min, double max) {
  P().Min = min;
  P().Max = max;
  return *this;
}

Builder& Builder::Default(double plain) {
  // Called just for its spent check, so that a rejected value is checked too.
  P();
  if (!std::isfinite(plain)) {
    errs_.push_back(core::Errorf("default value %v: %w", plain, core::Error(ErrInvalidNumber)));
  } else {
    rawDefault_ = plain;
  }
  return *this;
}

Builder& Builder::Steps(int32_t n) {
  P();
  if (n < 0) {
    errs_.push_back(core::Errorf("step count %d: %w", n, core::Error(ErrInvalidStepCount)));
  } else {
    param_->StepCount = n;
  }
  return *this;
}

Builder& Builder::Formatter(FormatFunc format, ParseFunc parse) {
  P().formatFunc_ = std::move(format);
  param_->parseFunc_ = std::move(parse);
  return *this;
}

Builder& Builder::AddFlags(uint32_t bits) {
  P().Flags |= bits;
  return *this;
}

Builder& Builder::RemoveFlags(uint32_t bits) {
  P().Flags &= ~bits;
  return *this;
}

Builder& Builder::ReadOnly() { return AddFlags(kIsReadOnly).RemoveFlags(kCanAutomate); }

Builder& Builder::Toggle() {
  P().Min = 0;
  param_->Max = 1;
  param_->StepCount = 1;
  return *this;
}

Builder& Builder::Bypass() {
  // Only the step count at the time of the call decides, so Steps has to come before Bypass to
  // keep a custom range.
  if (P().StepCount == 0) Toggle();
  return AddFlags(kIsBypass | kIsList);
}

Builder& Builder::Logarithmic(double factor) {
  P();
  if (!std::isfinite(factor) || factor < 0) {
    errs_.push_back(core::Errorf("logarithmic factor %v: %w", factor, core::Error(ErrInvalidNumber)));
  } else {
    param_->logarithmicFactor_ = factor;
    // Normalize divides by this scale and Denormalize multiplies by it. Factor 0 selects the
    // linear mapping, with 1 as a neutral scale.
    param_->logarithmicScale_ = factor > 0 ? std::log1p(factor) : 1;
  }
  return *this;
}

Builder& Builder::WithSmoother(std::shared_ptr<Smoother> smoother) {
  P().smoother_ = std::move(smoother);
  return *this;
}

std::pair<std::unique_ptr<Parameter>, core::Error> Builder::TryBuild() {
  Parameter& p = P();
  // Default(5) before or after Range(0, 10) gives 0.5 here, as conversion waits for the build.
  p.DefaultValue = p.Normalize(rawDefault_);
  p.value_.Store(p.DefaultValue);

  std::vector<core::Error> errs = std::move(errs_);
  if (p.Name.empty()) errs.emplace_back(ErrMissingName);
  // The negated comparison also catches a NaN bound, which a plain Max <= Min would let through.
  if (!(p.Max > p.Min)) errs.push_back(core::Errorf("%q: min %v, max %v: %w", p.Name, p.Min, p.Max, core::Error(ErrInvalidRange)));
  // Steps are one plain unit wide: 0..4 with 4 steps passes, 0..1 with 4 steps is reported.
  if (p.StepCount > 0 && static_cast<double>(p.StepCount) != p.Max - p.Min) {
    errs.push_back(core::Errorf("%q: range %v..%v does not span %d steps: %w", p.Name, p.Min, p.Max, p.StepCount,
                                core::Error(ErrInvalidStepCount)));
  }
  if (p.logarithmicFactor_ > 0) {
    if (p.StepCount > 0) {
      errs.push_back(
          core::Errorf("%q: logarithmic normalization requires a continuous parameter: %w", p.Name, core::Error(ErrInvalidStepCount)));
    }
    // Two finite bounds can still overflow: -1e308..1e308 spans infinity.
    if (!std::isfinite(p.Max - p.Min)) {
      errs.push_back(
          core::Errorf("%q: logarithmic normalization requires a finite range span: %w", p.Name, core::Error(ErrInvalidRange)));
    }
  }
  errs_.clear();
  // Moving the pointer out leaves it null, which is what P() tests for.
  return {std::move(param_), core::Error::Join(errs)};
}

std::unique_ptr<Parameter> Builder::MustBuild() {
  auto [p, err] = TryBuild();
  if (err) core::Fatal(core::Format("param: build parameter %d: %v", p->ID, err));
  return p;
}

Builder New(uint32_t id, std::string name) { return Builder(id, std::move(name)); }

}  // namespace pelmor::param
