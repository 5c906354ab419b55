#include "runtime/wrapper.h"

#include <mutex>

#include "runtime/component.h"
#include "runtime/host.h"

namespace pelmor::runtime {

componentWrapper::componentWrapper(std::unique_ptr<componentImpl> component) : component_(std::move(component)) {
  component_->wrapper = this;
}

componentWrapper::~componentWrapper() { setComponentHandler(nullptr); }

void componentWrapper::setComponentHandler(vst3::IComponentHandler* handler) {
  host::addRef(handler);
  vst3::IComponentHandler* previous = nullptr;
  {
    std::unique_lock lock(handlerMu_);
    previous = componentHandler_;
    componentHandler_ = handler;
  }
  host::release(previous);
}

bool componentWrapper::hasComponentHandler() const {
  std::shared_lock lock(handlerMu_);
  return componentHandler_ != nullptr;
}

vst3::IComponentHandler* componentWrapper::acquireHandler() const {
  std::shared_lock lock(handlerMu_);
  host::addRef(componentHandler_);
  return componentHandler_;
}

void componentWrapper::notifyLatencyChanged() {
  vst3::IComponentHandler* h = acquireHandler();
  if (h == nullptr) return;
  host::restartComponent(h, vst3::kLatencyChanged);
  host::release(h);
}

}  // namespace pelmor::runtime
