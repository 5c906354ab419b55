// One live instance as the boundary sees it: the runtime component, the
// host-side object, the registry id and the retained host component handler.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>

#include "core/error.h"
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
  // restartComponent(kParamValuesChanged) once after factory programs were
  // applied, so that the host reads the new values instead of sending its old
  // ones back; nothing when no program was applied since the last time. For
  // the host's UI-thread calls only, never from `process`: a program applied
  // by the audio thread is announced at the next such call.
  void announceAppliedProgram();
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
};

}  // namespace pelmor::runtime
