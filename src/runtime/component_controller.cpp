// componentImpl's edit-controller operations: they work directly on the
// processor's parameter registry (processor and controller are one object).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/text.h"
#include "framework/param/registry.h"
#include "runtime/component.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {

using plugin::HostCall;

namespace {

// A missing registry looks the same as an unknown id, so callers need only one null test for both.
param::Parameter* find(param::Registry* params, uint32_t id) { return params ? params->Get(id) : nullptr; }

}  // namespace

int32_t componentImpl::getParameterCount() const {
  trace(HostCall{"IEditController.getParameterCount"});
  param::Registry* params = parameters();
  return params ? params->Count() : 0;
}

core::Error componentImpl::getParameterInfo(int32_t index, vst3::ParameterInfo* info) const {
  trace(HostCall{"IEditController.getParameterInfo", {index, 0, 0}});
  param::Registry* params = parameters();
  const param::Parameter* p = params ? params->GetByIndex(index) : nullptr;
  if (p == nullptr || info == nullptr) return vst3::ErrInvalidArgument;
  // The host's struct is cleared before it is filled, so bytes that the assignments below leave
  // alone read as zero.
  std::memset(info, 0, sizeof *info);
  info->id = p->ID;
  core::PutUTF16(p->Name, info->title);
  core::PutUTF16(p->ShortName, info->shortTitle);
  core::PutUTF16(p->Unit, info->units);
  info->stepCount = p->StepCount;
  info->defaultNormalizedValue = p->DefaultValue;
  info->unitId = p->UnitID;
  info->flags = static_cast<vst3::int32>(p->Flags);
  return {};
}

// The id is checked before `text`, so an unknown id is an error even when there is no buffer to
// write to.
core::Error componentImpl::getParamStringByValue(uint32_t id, double normalized, vst3::char16* text) const {
  trace(HostCall{"IEditController.getParamStringByValue", {id, 0, 0}, normalized});
  const param::Parameter* p = find(parameters(), id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  if (text != nullptr) core::PutUTF16(p->FormatValue(normalized), text);
  return {};
}

core::Error componentImpl::getParamValueByString(uint32_t id, const vst3::char16* text, double* normalized) const {
  trace(HostCall{"IEditController.getParamValueByString", {id, 0, 0}});
  const std::string s = text ? core::TakeUTF16(text) : std::string();
  const param::Parameter* p = find(parameters(), id);
  if (p == nullptr || normalized == nullptr) return vst3::ErrInvalidArgument;
  // Parsing goes through a Result, so `normalized` is written only on success; after a parse error
  // the host's variable keeps its old value.
  core::Result<double> v = p->ParseValue(s);
  if (!v) return v.Err();
  *normalized = *v;
  return {};
}

double componentImpl::normalizedParamToPlain(uint32_t id, double value) const {
  trace(HostCall{"IEditController.normalizedParamToPlain", {id, 0, 0}, value});
  const param::Parameter* p = find(parameters(), id);
  // Without a parameter there is no range to convert with, so the value passes through unchanged.
  return p ? p->Denormalize(value) : value;
}

double componentImpl::plainParamToNormalized(uint32_t id, double value) const {
  trace(HostCall{"IEditController.plainParamToNormalized", {id, 0, 0}, value});
  const param::Parameter* p = find(parameters(), id);
  return p ? p->Normalize(value) : value;
}

double componentImpl::getParamNormalized(uint32_t id) const {
  const param::Parameter* p = find(parameters(), id);
  const double v = p ? p->GetNormalized() : 0.0;
  // Reported after the lookup, unlike in the methods above, because the value returned is part of
  // the report.
  trace(HostCall{"IEditController.getParamNormalized", {id, 0, 0}, v});
  return v;
}

// Stores the value in the registry first and tells the processor afterwards, so a processor that
// reads the parameter from within the callback finds the new value.
core::Error componentImpl::setParamNormalized(uint32_t id, double value) {
  // The program parameter is tested first and leaves this method at once: programs_ receives the
  // value as the host sent it, before the finite test and the clamp below.
  if (programs_ && id == programs_->parameterID()) return programs_->selectFromController(value);
  param::Parameter* p = find(parameters(), id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  // Has to precede the clamp, which would let NaN through and turn an infinity into 0 or 1. The
  // call still counts as a success.
  if (!std::isfinite(value)) return {};
  // An edit of 1.2 is stored as 1.0, and the processor is told 1.0 as well.
  const double v = std::clamp(value, 0.0, 1.0);
  p->SetNormalized(v);
  if (plugin::ControllerParameterProcessor* c = capabilities_.controllerParameters) c->ControllerParameterChanged(id, v);
  return {};
}

}  // namespace pelmor::runtime
