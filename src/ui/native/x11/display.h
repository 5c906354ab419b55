// Per-connection state of the X11 side: the connection, the parent's screen
// and pixel layout, atoms, the keyboard map and the windows that receive
// events.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/error.h"
#include "core/result.h"
#include "ui/native/pixfmt/visual.h"
#include "ui/native/x11/keyboard.h"

namespace pelmor::native {

class x11Window;

struct x11Atoms {
  xcb_atom_t embed = 0;      // _XEMBED
  xcb_atom_t embedInfo = 0;  // _XEMBED_INFO
  xcb_atom_t clipboard = 0;  // CLIPBOARD
  xcb_atom_t utf8 = 0;       // UTF8_STRING
  xcb_atom_t paste = 0;      // PELMOR_NATIVE_PASTE
  static constexpr xcb_atom_t wmName = 39;
};

// The largest PutImage payload of a server whose maximum request length is
// `maxRequestUnits` four-byte units.
inline int64_t maxPayload(uint32_t maxRequestUnits) { return int64_t(maxRequestUnits) * 4 - 24; }
// Rows per PutImage request: as many whole rows as one payload holds, at least one.
inline int64_t rowsPerRequest(int64_t maxPayloadBytes, int64_t stride) {
  if (stride <= 0) return 1;
  const int64_t rows = maxPayloadBytes / stride;
  return rows < 1 ? 1 : rows;
}

// A connection to the display named by DISPLAY (authority from XAUTHORITY or
// ~/.Xauthority); failures carry ErrConnection. `screen` receives the
// display's default screen number.
core::Result<xcb_connection_t*> connectX11(int* screen = nullptr);

class x11Display {
 public:
  explicit x11Display(xcb_connection_t* conn) : conn(conn) {}
  ~x11Display() { disconnect(); }
  x11Display(const x11Display&) = delete;
  x11Display& operator=(const x11Display&) = delete;

  // Reads the screen, visual, pixmap format, request size, keyboard map and
  // atoms for children of `parent`.
  core::Error setupFor(xcb_window_t parent);
  // Closes the connection; later requests are not sent.
  void disconnect();
  // True when the connection is gone (closed here or broken).
  bool broken() const { return conn == nullptr || xcb_connection_has_error(conn) != 0; }

  // Takes one event and routes it (events.cpp).
  void handle(const xcb_generic_event_t* ev);
  // Every window of the connection is dead; the embedded one hears EventClose.
  void connectionLost();

  x11Window* find(xcb_window_t id) const {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : it->second;
  }

  xcb_connection_t* conn = nullptr;
  xcb_screen_t* screen = nullptr;
  pixfmt::Visual visual;
  xcb_visualid_t visualID = 0;
  uint8_t depth = 0;
  xcb_colormap_t colormap = 0;
  int64_t maxRows = 0;  // largest PutImage payload in bytes
  x11Keymap keymap;
  x11Atoms atoms;
  std::unordered_map<xcb_window_t, x11Window*> windows;
  x11Keys keys;

 private:
  void keyEvent(x11Window& xw, const xcb_key_press_event_t& ev, bool press);  // keyboard.cpp
  void selectionNotify(const xcb_selection_notify_event_t& ev);               // clipboard.cpp
  void forwardKey(x11Window& xw, const xcb_key_press_event_t& ev, bool press, const x11HeldKey& held);
  x11HeldKey keyTarget(x11Window& xw);
};

}  // namespace pelmor::native
