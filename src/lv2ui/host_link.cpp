/*
 * Each call takes one of two paths: straight to the host, or into queued_ while deferred_ is set,
 * to be replayed later through make. What the host does not offer is sorted out before queueing
 * for touches and resizes, so make uses those two pointers unchecked.
 */
#include "lv2ui/host_link.h"

#include "core/format.h"

namespace pelmor::lv2ui {

void hostLink::Write(uint32_t port, float value) {
  const call c{call::write, port, value, {}};
  if (deferred_) {
    queued_.push_back(c);
  } else {
    make(c);
  }
}

void hostLink::Touch(uint32_t port, bool grabbed) {
  if (touch_ == nullptr || touch_->touch == nullptr) return;
  const call c{call::touch, port, grabbed ? 1.0f : 0.0f, {}};
  if (deferred_) {
    queued_.push_back(c);
  } else {
    make(c);
  }
}

// The host's refusal can be reported only on the direct path; a queued resize has already returned
// success, so make drops its result.
core::Error hostLink::Resize(plugin::EditorSize size) {
  if (resize_ == nullptr || resize_->ui_resize == nullptr) return ErrNoResize;
  if (deferred_) {
    queued_.push_back({call::resize, 0, 0, size});
    return {};
  }
  const int r = resize_->ui_resize(resize_->handle, size.Width, size.Height);
  if (r != 0) return core::Errorf("lv2ui: the host's ui:resize returned %d", r);
  return {};
}

void hostLink::make(const call& c) const {
  switch (c.kind) {
    case call::write:
      // Format 0 is LV2's float protocol: the buffer holds one float.
      if (write_ != nullptr) write_(controller_, c.port, sizeof(float), 0, &c.value);
      break;
    case call::touch:
      touch_->touch(touch_->handle, c.port, c.value != 0);
      break;
    case call::resize:
      resize_->ui_resize(resize_->handle, c.size.Width, c.size.Height);
      break;
  }
}

}  // namespace pelmor::lv2ui
