// One X window of the X11 side: the embedded child or a pop-up, with its
// converted frame.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/native/backend.h"
#include "ui/native/x11/display.h"

namespace pelmor::native {

class x11Window final : public backend {
 public:
  x11Window(std::shared_ptr<x11Display> display, Window& window, bool popup);
  ~x11Window() override;

  bool alive() override;
  double backingScale() override { return 1; }
  bool capture() override;
  void close() override;
  void focus() override;
  core::Result<std::shared_ptr<Window>> openPopup(Window& owner, const PopupOptions& options) override;  // popup.cpp
  core::Error present(const core::ImageView& image, core::Rect rect) override;
  int pump(int limit) override;  // events.cpp
  void releaseCapture() override;
  void requestClipboardText() override;                          // clipboard.cpp
  core::Error resize(Size size) override;
  core::Error setClipboardText(std::string_view text) override;  // clipboard.cpp
  Size size() override { return {width, height}; }
  uint64_t id() override { return xid; }

  // Creates the embedded child of `parent` (the display is set up already).
  core::Error openChild(xcb_window_t parent, const Options& options);
  // Calls the public window's handler.
  bool emit(const Event& event) { return deliver(*w, event); }
  bool closed() const { return w->Closed(); }
  // Sends rows y0 … y1-1 of the stored frame in PutImage strips.
  void put(int y0, int y1);
  // Answers a paste (clipboard.cpp).
  void receiveClipboard(const xcb_selection_notify_event_t& ev);
  // Destroys a pop-up's X window and releases its grabs (popup.cpp).
  void closePopup();

  std::shared_ptr<x11Display> d;
  Window* w;
  xcb_window_t xid = 0;
  xcb_gcontext_t gc = 0;
  int32_t width = 0;
  int32_t height = 0;
  InputMask input = 0;
  bool dead = false;
  bool popup = false;
  std::vector<Window*> popups;   // pop-ups opened from this window
  x11Window* opener = nullptr;   // for a pop-up, the window that opened it
  std::vector<uint8_t> frame;    // the last frame in the server's layout
  bool frameOK = false;
  xcb_window_t embedder = 0;
  xcb_window_t pasteRequestor = 0;
  xcb_atom_t pasteTarget = 0;

 private:
  core::Error makeGC();
  void answerClipboard(bool ok, std::string text);
};

}  // namespace pelmor::native
