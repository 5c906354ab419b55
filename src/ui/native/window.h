// A native platform window for an editor: a child window embedded into the
// host's window (X11, XEMBED), into which finished RGBA frames are presented
// and from which input, focus and lifecycle events are pumped. Pop-up windows
// and the text clipboard hang off it.
//
// All operations and every handler call run on one thread (the editor's);
// handlers are called only from inside Pump (for pop-ups: the owner's Pump)
// and from RequestClipboardText when its answer is immediate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/image.h"
#include "core/rect.h"
#include "core/result.h"
#include "ui/native/event.h"

namespace pelmor::native {

class backend;

inline constexpr std::string_view PlatformX11 = "X11EmbedWindowID";

inline constexpr core::ErrorKind ErrClosed{"native: window closed"};
inline constexpr core::ErrorKind ErrParentGone{"native: parent window is gone"};
inline constexpr core::ErrorKind ErrUnsupported{"native: unsupported"};
inline constexpr core::ErrorKind ErrInvalidParent{"native: invalid parent or size"};
inline constexpr core::ErrorKind ErrInvalidSize{"native: invalid size"};
inline constexpr core::ErrorKind ErrInvalidPopupSize{"native: invalid popup size"};
// Every failure to reach the display carries this kind (with its own text).
inline constexpr core::ErrorKind ErrConnection{"native: cannot connect to the X server"};
inline constexpr core::ErrorKind ErrParentNotInputOutput{"native: X11 parent is not an InputOutput window"};
inline constexpr core::ErrorKind ErrScreenNotFound{"native: X11 parent's screen not found"};
inline constexpr core::ErrorKind ErrVisualNotTrueColor{"native: X11 visual is not TrueColor"};
inline constexpr core::ErrorKind ErrNoPixmapFormat{"native: X11 depth has no pixmap format"};
inline constexpr core::ErrorKind ErrVisualNotFound{"native: X11 parent visual not found"};
inline constexpr core::ErrorKind ErrClipboardText{"native: clipboard text empty or too long"};
inline constexpr core::ErrorKind ErrClipboardRefused{"native: clipboard ownership refused"};
inline constexpr core::ErrorKind ErrPopupGrab{"native: popup could not grab input"};

struct Size {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

class Window;

// Receives the window's events; answers whether it used the event.
using Handler = std::function<bool(Window& window, const Event& event)>;

struct Options {
  int32_t Width = 0;  // pixels
  int32_t Height = 0;
  std::string Title;
  InputMask Input = 0;
  native::Handler Handler;
};

struct PopupOptions {
  int32_t AtX = 0;  // position in the owner window's pixels
  int32_t AtY = 0;
  bool AtPointer = false;  // place at the pointer instead
  int32_t Width = 0;       // pixels
  int32_t Height = 0;
  std::string Title;
  native::Handler Handler;  // the pop-up's own handler
};

class Window : public std::enable_shared_from_this<Window> {
  struct token {
    explicit token() = default;
  };

 public:
  // Opens a child window of `parent` (an X window id for PlatformX11) on the
  // display named by DISPLAY, with its own connection.
  static core::Result<std::shared_ptr<Window>> Open(std::string_view platform, uint64_t parent,
                                                    const Options& options);

  ~Window();  // closes the window
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Closes the window (and every pop-up it opened); safe to call again.
  void Close();
  bool Closed() const { return closed_; }
  // Not closed, and the platform window still exists.
  bool Alive();

  // Size in pixels; (0, 0) when closed.
  native::Size Size();
  // Size in backing pixels (equal to Size on X11); (0, 0) when closed.
  native::Size BackingSize();
  core::Error Resize(native::Size size);

  // Copies an RGBA image to the window, stretched nearest-neighbour when its
  // size differs from the window's; PresentRect converts only the rows of
  // `rect` when the previous frame is still complete.
  core::Error Present(const core::ImageView& image);
  core::Error PresentRect(const core::ImageView& image, core::Rect rect);

  // Handles up to `limit` pending events; returns how many were taken.
  int Pump(int limit);

  // Grabs the pointer for this window; true when the grab succeeded.
  bool Capture();
  void ReleaseCapture();
  // Asks the embedder (or the server) for keyboard focus.
  void Focus();

  // Offers `text` on the clipboard; its owner outlives the window.
  core::Error SetClipboardText(std::string_view text);
  // Asks for the clipboard's text; the answer arrives as EventClipboardText.
  void RequestClipboardText();

  // Opens a borderless top-level window that grabs pointer and keyboard.
  core::Result<std::shared_ptr<Window>> OpenPopup(const PopupOptions& options);
  // The window that opened this pop-up; empty for an embedded window.
  std::shared_ptr<Window> Owner() const { return owner_.lock(); }

  // The platform's window id (the X window), 0 when closed.
  uint64_t NativeID();

  // Constructed only through Open and OpenPopup.
  Window(token, native::Handler handler, std::weak_ptr<Window> owner);

 private:
  friend class backend;

  std::unique_ptr<backend> impl_;
  native::Handler handler_;
  std::weak_ptr<Window> owner_;
  bool closed_ = false;
};

}  // namespace pelmor::native
