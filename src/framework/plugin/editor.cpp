/*
 * Forwards editor requests to the host callbacks and passes their results back unchanged.
 */
#include "framework/plugin/editor.h"

#include "vst3/errors.h"

namespace pelmor::plugin {

core::Error EditorContext::MarkDirty() const {
  // Calling an empty std::function would throw, so absence is turned into an error value first.
  if (!markDirty) return vst3::ErrNotImplemented;
  return markDirty();
}

core::Error EditorContext::RequestResize(EditorSize size) const {
  if (!resize) return vst3::ErrNotImplemented;
  return resize(size);
}

core::Result<TimerStop> EditorContext::StartTimer(std::chrono::nanoseconds interval, TimerTick tick) const {
  if (!startTimer) return vst3::ErrNotImplemented;
  return startTimer(interval, std::move(tick));
}

}  // namespace pelmor::plugin
