// One LV2 UI instance: the product's editor view embedded in the host's
// parent window, its parameters on the plug-in's control ports, and the
// view's timers, ticked by the host's idle calls (ui:idleInterface) or,
// when the host offers none, by a thread of the instance's own. Every entry
// and every fallback tick holds the instance's lock, so the editor never
// runs on two threads at once; the lock is recursive, so that a host may
// call port_event from inside a write the editor makes on its thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "framework/plugin/editor.h"
#include "lv2ui/definition.h"
#include "lv2ui/features.h"
#include "lv2ui/host_link.h"
#include "lv2ui/port_params.h"

namespace pelmor::lv2ui {

inline constexpr core::ErrorKind ErrOtherPlugin{"lv2ui: the UI is for another plug-in"};
inline constexpr core::ErrorKind ErrNoParent{"lv2ui: the host gives no parent window (ui:parent)"};
inline constexpr core::ErrorKind ErrNoEditor{"lv2ui: the product made no editor"};
inline constexpr core::ErrorKind ErrNoNativeWindow{"lv2ui: the editor has no window of its own"};
inline constexpr core::ErrorKind ErrBadTimer{"lv2ui: invalid timer"};

// The fallback timer's interval when the view asks for none shorter.
inline constexpr std::chrono::milliseconds kFallbackTick{16};

class uiInstance {
 public:
  // The editor of `def` open in the host's parent window; the reason
  // otherwise (nothing is left behind then).
  static core::Result<std::unique_ptr<uiInstance>> New(const Definition& def, std::string_view pluginURI,
                                                       LV2UI_Write_Function write, LV2UI_Controller controller,
                                                       const hostFeatures& host);
  // Ends the fallback thread, removes the view (its open gestures released).
  ~uiInstance();
  uiInstance(const uiInstance&) = delete;
  uiInstance& operator=(const uiInstance&) = delete;

  // The editor's X window (the LV2UI_Widget).
  uintptr_t Widget() const { return widget_; }
  // A port_event: float-protocol values of the editor's ports; others are ignored.
  void PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
  // One tick of every running timer; 1 once the editor's window has closed
  // (the parent destroyed, the X server gone), else 0.
  int Idle();
  // The options interface: ui:scaleFactor is the one option, set (the
  // editor asks the host for its new size) and read; LV2_Options_Status bits.
  uint32_t SetOptions(const LV2_Options_Option* options);
  uint32_t GetOptions(LV2_Options_Option* options);
  bool FallbackTimer() const { return thread_.joinable(); }

  // For the tests: the parameters as the editor sees them.
  const portParameters& Ports() const { return *ports_; }

  uiInstance(const hostFeatures& host, LV2UI_Write_Function write, LV2UI_Controller controller);

 private:
  struct timer {
    uint64_t id;
    std::chrono::nanoseconds interval;
    plugin::TimerTick tick;
  };

  core::Error open(const Definition& def);
  plugin::EditorContext context();
  core::Result<plugin::TimerStop> startTimer(std::chrono::nanoseconds interval, plugin::TimerTick tick);
  core::Error requestResize(plugin::EditorSize size);
  // Ticks every timer running now (under the lock).
  void tickAll();
  // Confirms a size the editor asked the host for (under the lock, after the editor's call).
  void applyResize();
  bool closed();
  void runFallback();

  hostFeatures features_;
  hostLink host_;
  Parameters params_;
  std::shared_ptr<portParameters> ports_;
  std::unique_ptr<plugin::EditorView> view_;
  plugin::NativeEditor* native_ = nullptr;
  uintptr_t widget_ = 0;
  std::vector<timer> timers_;
  uint64_t nextTimer_ = 1;
  std::optional<plugin::EditorSize> resized_;
  float scale_ = 1;

  std::recursive_mutex mu_;
  std::condition_variable_any wake_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // the fallback timer
};

}  // namespace pelmor::lv2ui
