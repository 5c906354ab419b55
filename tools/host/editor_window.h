// A small XEMBED host for one plug-in editor: a top-level X11 window on the
// host's own connection, the IPlugFrame whose resizeView resizes that window
// and then calls the view's onSize, and the IRunLoop whose timers and event
// handlers are driven by poll on the same connection.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "vst3/view.h"

namespace pelmor::host {

inline constexpr core::ErrorKind ErrDisplay{"host: cannot open display"};
inline constexpr core::ErrorKind ErrWindow{"host: editor window failed"};

// Pixels read back from the window: R, G, B, A (opaque) rows of 4 × width bytes.
struct Picture {
  std::vector<uint8_t> rgba;
  int width = 0;
  int height = 0;
};

class EditorWindow {
 public:
  // Connects to the display named by DISPLAY and opens a window titled
  // `title` of `width` × `height` pixels (not yet mapped).
  static core::Result<std::unique_ptr<EditorWindow>> Open(const std::string& title, int width, int height);
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // The frame to give the view (setFrame); it answers for IRunLoop too.
  vst3::IPlugFrame* Frame();
  // The parent window id for IPlugView.attached.
  void* Parent() const;
  // The view that user resizes of the window are passed to (may be null).
  void SetView(vst3::IPlugView* view) { view_ = view; }
  // Sets the window's size (the view is not told).
  void Resize(int width, int height);
  void Show();
  // Runs the loop until the window is closed; an error when the X server
  // went away instead.
  core::Error Run();
  // Runs the loop until the registered timers fired `ticks` times in all.
  core::Error RunTicks(int ticks);
  // The window's pixels, the embedded editor's included.
  core::Result<Picture> Capture();
  // Timers and event handlers registered now.
  size_t Timers() const;
  size_t Handlers() const;

  struct frameFace;
  struct loopFace;

 private:
  struct timer {
    uint64_t entry;  // identifies it across unregistration
    vst3::ITimerHandler* handler;
    std::chrono::milliseconds interval;
    std::chrono::steady_clock::time_point due;
  };
  struct handler {
    uint64_t entry;
    vst3::IEventHandler* handler;
    int fd;
  };

  EditorWindow() = default;
  // One pass of the loop: waits for X events, handler descriptors or the next
  // timer (at most until `until`), then handles what is ready.
  void step(std::chrono::steady_clock::time_point until);
  void handleEvent(xcb_generic_event_t* ev);
  void sendXembed(uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2);
  void fireDueTimers();
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* rect);
  void setFixedSize(int width, int height);

  xcb_connection_t* conn_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_window_t child_ = 0;  // the embedded editor window
  xcb_atom_t wmProtocols_ = 0, wmDelete_ = 0, xembed_ = 0;
  int width_ = 0, height_ = 0;
  bool focused_ = false;
  bool closed_ = false;
  int ticks_ = 0;  // timer firings so far
  vst3::IPlugView* view_ = nullptr;
  std::unique_ptr<frameFace> frame_;
  std::unique_ptr<loopFace> loop_;
  std::vector<timer> timers_;
  std::vector<handler> handlers_;
  uint64_t nextEntry_ = 1;
};

}  // namespace pelmor::host
