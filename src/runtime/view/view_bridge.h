// The runtime side of one editor view: the editor, its attachment state, the
// view rectangle and the running timers. The IPlugView methods arrive here
// through the view boundary entries; the editor's resize and timer requests
// go out through the host-side view object (`native`). The editor's ticks,
// keys and wheel run the instance's host announcement step first
// (componentWrapper::announceToHost); the gestures the editor leaves open
// when it is detached or destroyed are closed for it. Everything runs on the
// host's user-interface thread; there is no lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "framework/plugin/editor.h"
#include "runtime/view/handles.h"
#include "runtime/view/native_view.h"
#include "vst3/view.h"

namespace pelmor::runtime {

class componentImpl;
class componentWrapper;
class EditorParameters;

enum class attachment : uint8_t { detached = 0, attaching = 1, attached = 2, removing = 3 };

// One running host timer.
struct editorTimer {
  std::function<void()> stop;  // stops the host timer and deletes its tick handle
};

class editorViewBridge : public std::enable_shared_from_this<editorViewBridge> {
 public:
  editorViewBridge(componentImpl* component, const nativeViewOps* ops);
  ~editorViewBridge();
  editorViewBridge(const editorViewBridge&) = delete;
  editorViewBridge& operator=(const editorViewBridge&) = delete;

  // The context an editor of `w` is created with: the instance's parameters
  // through this view's own gateway, this bridge's resize and timer
  // requests, the host's dirty flag.
  plugin::EditorContext context(componentWrapper& w);
  // Takes the created editor; its initial size must be at least 1 x 1.
  core::Error setView(std::unique_ptr<plugin::EditorView> view);
  // The host-side object that resize and timer requests go through.
  void setNative(void* native) { native_ = native; }
  bool scalable() const { return scalable_ != nullptr; }
  attachment state() const { return attachment_; }
  plugin::EditorView* view() const { return view_.get(); }
  size_t timerCount() const { return timers_.size(); }

  // IPlugView, with the host's result codes.
  vst3::tresult supportsPlatform(const char* type);
  vst3::tresult attach(void* parent, const char* type);
  vst3::tresult remove();
  vst3::tresult getSize(vst3::ViewRect* rect) const;
  vst3::tresult onSize(const vst3::ViewRect* rect);
  vst3::tresult canResize() const;
  vst3::tresult checkSizeConstraint(vst3::ViewRect* rect);
  vst3::tresult onWheel(float distance);
  vst3::tresult onKey(vst3::char16 key, vst3::int16 code, vst3::int16 modifiers, bool down);
  vst3::tresult onFocus(bool state);
  vst3::tresult setContentScaleFactor(float factor);
  // The host-side object is going away: detach, forget `native`.
  void destroy();

  // The editor's requests (EditorContext).
  core::Error requestResize(plugin::EditorSize size);
  core::Result<plugin::TimerStop> startTimer(std::chrono::nanoseconds interval, plugin::TimerTick tick);
  void stopAllTimers();

 private:
  void stopTimer(const std::shared_ptr<editorTimer>& timer);
  void removeNow();
  // The host announcement step, before the editor handles a tick or input.
  void announceToHost() const;
  // Closes the gestures the editor left open (each host endEdit that is due).
  void closeOpenGestures() const;

  std::unique_ptr<plugin::EditorView> view_;
  plugin::ResizableEditor* resizable_ = nullptr;
  plugin::ScalableEditor* scalable_ = nullptr;
  plugin::EditorInput* input_ = nullptr;
  componentImpl* component_;
  const nativeViewOps* ops_;
  componentWrapper* wrapper_ = nullptr;
  std::shared_ptr<const EditorParameters> params_;  // the editor's gateway
  void* native_ = nullptr;
  vst3::ViewRect rect_{0, 0, 0, 0};
  attachment attachment_ = attachment::detached;
  std::vector<std::shared_ptr<editorTimer>> timers_;
};

// The host timer interval for an editor's: whole milliseconds, rounded up.
uint64_t timerMilliseconds(std::chrono::nanoseconds interval);

}  // namespace pelmor::runtime
