#include "runtime/editor_parameters.h"

#include <algorithm>
#include <cmath>

#include "framework/param/registry.h"
#include "runtime/component.h"
#include "runtime/wrapper.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {
namespace {

param::Parameter* find(componentWrapper* w, uint32_t id) {
  if (w == nullptr) return nullptr;
  param::Registry* params = w->component().parameters();
  return params ? params->Get(id) : nullptr;
}

}  // namespace

core::Error EditorParameters::BeginEdit(uint32_t id) const {
  if (find(wrapper_, id) == nullptr) return vst3::ErrInvalidArgument;
  open_.open(id);
  wrapper_->openEditorGesture(id);
  return {};
}

core::Error EditorParameters::EndEdit(uint32_t id) const {
  if (find(wrapper_, id) == nullptr) return vst3::ErrInvalidArgument;
  if (open_.close(id)) wrapper_->closeEditorGesture(id);
  return {};
}

void EditorParameters::endOpenGestures() const {
  for (uint32_t id : open_.takeAll()) wrapper_->closeEditorGesture(id);
}

std::pair<double, bool> EditorParameters::Normalized(uint32_t id) const {
  const param::Parameter* p = find(wrapper_, id);
  if (p == nullptr) return {0.0, false};
  return {p->GetNormalized(), true};
}

core::Error EditorParameters::PerformEdit(uint32_t id, double value) const {
  const param::Parameter* p = find(wrapper_, id);
  if (p == nullptr || !std::isfinite(value)) return vst3::ErrInvalidArgument;
  const double v = std::clamp(value, 0.0, 1.0);
  componentImpl& c = wrapper_->component();
  if (core::Error err = c.setParamNormalized(id, v)) return err;
  // A processor may keep another value than the one sent (a read-only
  // display goes back to its fixed value): the host records what is held.
  // A program selection made while processing is applied by the next block,
  // so the host gets the selection itself.
  const bool selection = c.programs() != nullptr && id == c.programs()->parameterID();
  wrapper_->notifyParamPerformEdit(id, selection ? v : p->GetNormalized());
  wrapper_->announceToHost();
  return {};
}

}  // namespace pelmor::runtime
