// The gateway through which an editor changes parameters: it applies each
// edit the way the host's setParamNormalized does and forwards the gesture
// (begin, perform, end) to the host's component handler. A cheap value; every
// editor of one instance uses the same one.
#pragma once

#include <cstdint>
#include <utility>

#include "core/error.h"
#include "framework/plugin/editor.h"

namespace pelmor::runtime {

class componentWrapper;

class EditorParameters final : public plugin::EditorParams {
 public:
  EditorParameters() = default;
  // `wrapper` may be null: every parameter is then unknown.
  explicit EditorParameters(componentWrapper* wrapper) : wrapper_(wrapper) {}

  // Unknown parameter: "invalid argument"; otherwise beginEdit to the host.
  core::Error BeginEdit(uint32_t id) const override;
  // Unknown parameter: "invalid argument"; otherwise endEdit to the host.
  core::Error EndEdit(uint32_t id) const override;
  // (current normalised value, true); (0, false) for an unknown parameter.
  std::pair<double, bool> Normalized(uint32_t id) const override;
  // Unknown parameter or non-finite value: "invalid argument". Otherwise the
  // value, clamped to 0..1, is applied (the program-change parameter selects
  // a program) and then sent to the host with performEdit: the value the
  // parameter holds afterwards, or the clamped selection for the
  // program-change parameter.
  core::Error PerformEdit(uint32_t id, double value) const override;

  componentWrapper* wrapper() const { return wrapper_; }

 private:
  componentWrapper* wrapper_ = nullptr;
};

}  // namespace pelmor::runtime
