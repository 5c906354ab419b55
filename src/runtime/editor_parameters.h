// The gateway through which an editor changes parameters: it applies each
// edit the way the host's setParamNormalized does and forwards the gesture
// (begin, perform, end) to the host's component handler. One per view: it
// keeps the gestures its editor holds open, so that the view can close them
// when it goes (endOpenGestures). UI thread only.
#pragma once

#include <cstdint>
#include <utility>

#include "core/error.h"
#include "framework/plugin/editor.h"
#include "runtime/gestures.h"

namespace pelmor::runtime {

class componentWrapper;

class EditorParameters final : public plugin::EditorParams {
 public:
  EditorParameters() = default;
  // `wrapper` may be null: every parameter is then unknown.
  explicit EditorParameters(componentWrapper* wrapper) : wrapper_(wrapper) {}
  EditorParameters(const EditorParameters&) = delete;
  EditorParameters& operator=(const EditorParameters&) = delete;

  // Unknown parameter: "invalid argument". Otherwise the gesture opens; the
  // host gets beginEdit unless another editor of the instance holds a
  // gesture on the parameter open already.
  core::Error BeginEdit(uint32_t id) const override;
  // Unknown parameter: "invalid argument". Otherwise one of this editor's
  // gestures on the parameter closes; the host gets endEdit when it was the
  // last one open in any editor. Nothing when this editor holds none open.
  core::Error EndEdit(uint32_t id) const override;
  // (current normalised value, true); (0, false) for an unknown parameter.
  std::pair<double, bool> Normalized(uint32_t id) const override;
  // Unknown parameter or non-finite value: "invalid argument". Otherwise the
  // value, clamped to 0..1, is applied (the program-change parameter selects
  // a program) and then sent to the host with performEdit: the value the
  // parameter holds afterwards, or the clamped selection for the
  // program-change parameter; a program applied by it is announced after
  // that (componentWrapper::announceToHost).
  core::Error PerformEdit(uint32_t id, double value) const override;

  // Closes every gesture this editor left open, as EndEdit does.
  void endOpenGestures() const;

  componentWrapper* wrapper() const { return wrapper_; }

 private:
  componentWrapper* wrapper_ = nullptr;
  mutable openGestures open_;  // this editor's
};

}  // namespace pelmor::runtime
