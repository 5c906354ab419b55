// The editor contract between the runtime and an editor: the view the host
// embeds with its optional facets, the parameter edits an editor makes, and
// the host services the runtime offers it (resize, timers, dirty flag).
// Everything here runs on the host's user-interface thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/result.h"

namespace pelmor::plugin {

// Pixels.
struct EditorSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const EditorSize&) const = default;
};

// The three values of IPlugView.onKeyDown / onKeyUp, unchanged.
struct EditorKey {
  uint16_t Character = 0;  // UTF-16 unit of the key, 0 if none
  int16_t Code = 0;        // VST3 virtual key code
  int16_t Modifiers = 0;   // VST3 modifier bits
  bool operator==(const EditorKey&) const = default;
};

// A VST3 platform type string.
using EditorPlatform = std::string_view;
// The X11 embedding platform: the parent is an X11 window id.
inline constexpr EditorPlatform kX11EmbedPlatform = "X11EmbedWindowID";

// Parameter edits as an editor makes them. A gesture is BeginEdit, any number
// of PerformEdit, EndEdit; the runtime applies each value and forwards all
// three to the host. Ids are parameter ids, values normalised (0..1).
class EditorParams {
 public:
  virtual ~EditorParams() = default;
  virtual core::Error BeginEdit(uint32_t id) const = 0;
  virtual core::Error EndEdit(uint32_t id) const = 0;
  // (current normalised value, found).
  virtual std::pair<double, bool> Normalized(uint32_t id) const = 0;
  virtual core::Error PerformEdit(uint32_t id, double value) const = 0;
};

// Ends a running timer; calling it again does nothing.
using TimerStop = std::function<void()>;
using TimerTick = std::function<void()>;

// What the runtime hands an editor at creation. The three functions may be
// null; the operations then fail with "not implemented".
struct EditorContext {
  std::shared_ptr<const EditorParams> Parameters;
  std::function<core::Error(EditorSize)> resize;
  std::function<core::Result<TimerStop>(std::chrono::nanoseconds, TimerTick)> startTimer;
  std::function<core::Error()> markDirty;

  // Tells the host the plug-in state changed.
  core::Error MarkDirty() const;
  // Asks the host to resize the view; the host confirms with EditorView::Resize.
  core::Error RequestResize(EditorSize size) const;
  // A periodic tick on the host's user-interface thread.
  core::Result<TimerStop> StartTimer(std::chrono::nanoseconds interval, TimerTick tick) const;
};

// The editor the host embeds. `parent` is the host's window handle (an X11
// window id on the X11 platform).
class EditorView {
 public:
  virtual ~EditorView() = default;
  virtual core::Error Attach(EditorPlatform platform, uintptr_t parent) = 0;
  virtual EditorSize InitialSize() = 0;
  virtual void Remove() = 0;
  virtual core::Error Resize(EditorSize size) = 0;
  virtual bool SupportsPlatform(EditorPlatform platform) = 0;
};

// Optional facets of an EditorView.

// The host may resize the view; sizes it proposes pass through here.
class ResizableEditor {
 public:
  virtual ~ResizableEditor() = default;
  virtual EditorSize ConstrainSize(EditorSize size) = 0;
};

// The host may scale the content (HiDPI).
class ScalableEditor {
 public:
  virtual ~ScalableEditor() = default;
  virtual core::Error SetScaleFactor(float factor) = 0;
};

// The view's own platform window, for hosts that take it as the editor's
// widget (an LV2 X11 UI): an X11 window id, 0 while the view is detached or
// its window has closed.
class NativeEditor {
 public:
  virtual ~NativeEditor() = default;
  virtual uintptr_t NativeWindow() = 0;
};

// Focus, keys and wheel steps the host forwards to the view.
class EditorInput {
 public:
  virtual ~EditorInput() = default;
  virtual void OnFocus(bool focused) = 0;
  // True when the key was used.
  virtual bool OnKey(EditorKey key, bool down) = 0;
  virtual bool OnWheel(float distance) = 0;
};

}  // namespace pelmor::plugin
