#include "runtime/wrapper.h"

#include <mutex>

#include "runtime/component.h"
#include "runtime/host.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {

componentWrapper::componentWrapper(std::unique_ptr<componentImpl> component) : component_(std::move(component)) {
  component_->wrapper = this;
}

componentWrapper::~componentWrapper() { setComponentHandler(nullptr); }

void componentWrapper::setComponentHandler(vst3::IComponentHandler* handler) {
  // Referenced before the old one is released, so setting the same handler again can't drop its
  // last reference in between.
  host::addRef(handler);
  vst3::IComponentHandler* previous = nullptr;
  {
    std::unique_lock lock(handlerMu_);
    previous = componentHandler_;
    componentHandler_ = handler;
  }
  // Released outside the lock, since this may run host code that calls back into the wrapper.
  host::release(previous);
}

vst3::IComponentHandler* componentWrapper::acquireHandler() const {
  std::shared_lock lock(handlerMu_);
  // Counted while still locked; otherwise setComponentHandler could release the handler between
  // the read and the new reference.
  host::addRef(componentHandler_);
  return componentHandler_;
}

namespace {

// Runs fn(handler) with the temporary reference taken by acquireHandler.
template <class F>
void withHandler(vst3::IComponentHandler* h, F&& fn) {
  if (h == nullptr) return;
  struct releaser {
    vst3::IComponentHandler* h;
    ~releaser() { host::release(h); }
  } r{h};
  fn(h);
}

}  // namespace

void componentWrapper::notifyParamBeginEdit(uint32_t id) {
  withHandler(acquireHandler(), [&](vst3::IComponentHandler* h) { host::beginEdit(h, id); });
}

void componentWrapper::notifyParamPerformEdit(uint32_t id, double normalized) {
  withHandler(acquireHandler(), [&](vst3::IComponentHandler* h) { host::performEdit(h, id, normalized); });
}

void componentWrapper::notifyParamEndEdit(uint32_t id) {
  withHandler(acquireHandler(), [&](vst3::IComponentHandler* h) { host::endEdit(h, id); });
}

void componentWrapper::notifyLatencyChanged() {
  withHandler(acquireHandler(), [](vst3::IComponentHandler* h) { host::restartComponent(h, vst3::kLatencyChanged); });
}

void componentWrapper::announceToHost() {
  factoryPrograms* programs = component_->programs();
  if (programs == nullptr || !programs->takeApplied()) return;
  withHandler(acquireHandler(),
              [](vst3::IComponentHandler* h) { host::restartComponent(h, vst3::kParamValuesChanged); });
}

void componentWrapper::openEditorGesture(uint32_t id) {
  if (gestures_.open(id)) notifyParamBeginEdit(id);
}

void componentWrapper::closeEditorGesture(uint32_t id) {
  if (gestures_.close(id) && !gestures_.isOpen(id)) notifyParamEndEdit(id);
}

core::Error componentWrapper::markEditorDirty() {
  bool dirty = false;
  withHandler(acquireHandler(), [&](vst3::IComponentHandler* h) {
    vst3::IComponentHandler2* h2 = host::query<vst3::IComponentHandler2>(h);
    // dirty stays false, so a host without this interface gets the same error as a missing handler
    // or a refused call.
    if (h2 == nullptr) return;
    dirty = host::setDirty(h2, true) == vst3::kResultOk;
    host::release(h2);
  });
  return dirty ? core::Error{} : core::Error(vst3::ErrNotImplemented);
}

}  // namespace pelmor::runtime
