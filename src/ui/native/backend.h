// The contract a platform implementation of Window fulfils: create the
// embedded child, present frames, pump events, grab the pointer, focus,
// clipboard and pop-ups. Window checks `closed` before every call, so an
// implementation sees no call after close().
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "ui/native/window.h"

namespace pelmor::native {

class backend {
 public:
  virtual ~backend() = default;

  virtual bool alive() = 0;
  virtual double backingScale() = 0;
  virtual bool capture() = 0;
  virtual void close() = 0;
  virtual void focus() = 0;
  virtual core::Result<std::shared_ptr<Window>> openPopup(Window& owner, const PopupOptions& options) = 0;
  virtual core::Error present(const core::ImageView& image, core::Rect rect) = 0;
  virtual int pump(int limit) = 0;
  virtual void releaseCapture() = 0;
  virtual void requestClipboardText() = 0;
  virtual core::Error resize(Size size) = 0;
  virtual core::Error setClipboardText(std::string_view text) = 0;
  virtual Size size() = 0;
  virtual uint64_t id() = 0;

 protected:
  // A new public window without an implementation yet.
  static std::shared_ptr<Window> newWindow(Handler handler, std::weak_ptr<Window> owner);
  // Hands the implementation to its window.
  static void adopt(Window& window, std::unique_ptr<backend> impl);
  // Calls the window's handler; false when it is closed or has none.
  static bool deliver(Window& window, const Event& event);
};

// The X11 implementation: opens the embedded child of `parent` on a new
// connection to the display named by DISPLAY.
core::Result<std::unique_ptr<backend>> openX11Child(Window& window, uint64_t parent, const Options& options);

}  // namespace pelmor::native
