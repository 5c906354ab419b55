// One live instance as the boundary sees it: the runtime component, the
// host-side object, the registry id and the retained host component handler.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>

#include "core/error.h"
#include "runtime/gestures.h"
#include "vst3/controller.h"

namespace pelmor::runtime {

class componentImpl;

using ComponentID = uintptr_t;

class componentWrapper {
 public:
  explicit componentWrapper(std::unique_ptr<componentImpl> component);
  ~componentWrapper();
  componentWrapper(const componentWrapper&) = delete;
  componentWrapper& operator=(const componentWrapper&) = delete;

  componentImpl& component() { return *component_; }

  ComponentID id = 0;
  void* handle = nullptr;  // the host-side Component record

  // Retains `handler` (may be null) and releases the previous one outside the lock.
  void setComponentHandler(vst3::IComponentHandler* handler);
  // Notifications to the host. Each takes its own reference on the current
  // handler for the call and does nothing without one; the host's answer is
  // ignored. The handler lock is never held across the host call.
  void notifyParamBeginEdit(uint32_t id);
  void notifyParamPerformEdit(uint32_t id, double normalized);
  void notifyParamEndEdit(uint32_t id);
  // restartComponent(kLatencyChanged).
  void notifyLatencyChanged();
  // The one UI-thread step that tells the host what changed behind its back:
  // restartComponent(kParamValuesChanged) once after factory programs were
  // applied (by a selection or by the audio thread), so that the host reads
  // the new values instead of sending its old ones back; nothing when no
  // program was applied since the last step. `process` never calls the host,
  // so a program the audio thread applies is announced by the next step:
  // the host's getParamNormalized and setParamNormalized, an editor's tick,
  // key and wheel, and an editor's performEdit run it. Getters only read.
  void announceToHost();
  // An editor's gesture on `id` opens or closes. Open gestures are counted
  // per parameter across all editors of the instance: the host gets
  // beginEdit when the first opens and endEdit when the last closes, so the
  // gestures of several views on one parameter make one host gesture.
  // UI thread.
  void openEditorGesture(uint32_t id);
  void closeEditorGesture(uint32_t id);
  // setDirty(true) through the handler's IComponentHandler2; "not
  // implemented" without a handler, without that face or when the host
  // does not answer kResultOk.
  core::Error markEditorDirty();

 private:
  // The current handler with a temporary reference for one notification, or null.
  vst3::IComponentHandler* acquireHandler() const;

  std::unique_ptr<componentImpl> component_;
  vst3::IComponentHandler* componentHandler_ = nullptr;
  mutable std::shared_mutex handlerMu_;
  openGestures gestures_;  // of all editors
};

}  // namespace pelmor::runtime
