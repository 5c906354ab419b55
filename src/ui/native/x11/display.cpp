/*
 * Opens an X11 connection, collects what children of one parent window need, and retires the
 * windows when the connection dies. connectX11 yields a working connection or an error; setupFor
 * then fills the display's fields from server replies and must succeed before windows are created
 * or drawn, because both read those fields. disconnect closes the socket, while connectionLost
 * closes nothing: it empties the window map, marks the windows dead and only then runs their
 * handlers.
 */
#include "ui/native/x11/display.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/format.h"
#include "ui/native/window.h"
#include "ui/native/x11/window.h"
#include "ui/native/x11/xcb.h"

namespace pelmor::native {
namespace {

const char* connectionProblem(int code) {
  switch (code) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "extension not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "request too long";
    case XCB_CONN_CLOSED_PARSE_ERR: return "invalid or missing display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "no such screen";
    case XCB_CONN_CLOSED_FDPASSING_FAILED: return "file descriptor passing failed";
    default: return "connection refused or closed";
  }
}

// Finds the TrueColor visual `id` at `depth` on `screen` and its pixmap format.
core::Result<pixfmt::Visual> findVisual(const xcb_setup_t* setup, xcb_screen_t* screen, xcb_visualid_t id,
                                        uint8_t depth) {
  // Visuals are listed under their depth, so the outer loop selects the depth and the inner one
  // the id. A matching id of another class ends the search at once, since the three masks describe
  // pixels only for TrueColor.
  for (auto di = xcb_screen_allowed_depths_iterator(screen); di.rem; xcb_depth_next(&di)) {
    if (di.data->depth != depth) continue;
    for (auto vi = xcb_depth_visuals_iterator(di.data); vi.rem; xcb_visualtype_next(&vi)) {
      if (vi.data->visual_id != id) continue;
      if (vi.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) return ErrVisualNotTrueColor;
      pixfmt::Visual v;
      v.Depth = depth;
      v.Red = vi.data->red_mask;
      v.Green = vi.data->green_mask;
      v.Bl = vi.data->blue_mask;
      v.MSBFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
      // Pixel size and row padding are given per depth, not per visual. Depth 24, for instance, is
      // commonly stored in 32 bits per pixel, so depth alone cannot size a row.
      for (auto fi = xcb_setup_pixmap_formats_iterator(setup); fi.rem; xcb_format_next(&fi)) {
        if (fi.data->depth != depth) continue;
        v.BitsPerPixel = fi.data->bits_per_pixel;
        v.ScanlinePad = fi.data->scanline_pad;
        return v;
      }
      return ErrNoPixmapFormat;
    }
  }
  return ErrVisualNotFound;
}

}  // namespace

core::Result<xcb_connection_t*> connectX11(int* screen) {
  xcb_connection_t* conn = xcb_connect(nullptr, screen);
  // xcb_connect returns an object even on failure, and that object must still be released. The
  // code is read first because the object is gone after xcb_disconnect.
  if (const int code = xcb_connection_has_error(conn)) {
    xcb_disconnect(conn);
    const char* name = std::getenv("DISPLAY");
    return core::Error::WithText(
        core::Format("native: cannot connect to the X server %q: %s", name ? name : "", connectionProblem(code)),
        core::Error(), &ErrConnection);
  }
  return conn;
}

core::Error x11Display::setupFor(xcb_window_t parent) {
  const xcb_setup_t* setup = xcb_get_setup(conn);
  // Both requests go out before either reply is awaited, so the pair costs one round trip.
  auto attrCookie = xcb_get_window_attributes(conn, parent);
  auto geomCookie = xcb_get_geometry(conn, parent);
  owned<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(conn, attrCookie, nullptr));
  owned<xcb_get_geometry_reply_t> geom(xcb_get_geometry_reply(conn, geomCookie, nullptr));
  if (!attrs || !geom) return ErrParentGone;
  // An InputOnly window cannot have InputOutput children, so creating the child would fail later.
  if (attrs->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) return ErrParentNotInputOutput;

  // The parent may sit on a screen other than the default one; the root in its geometry reply
  // identifies the right one.
  for (auto si = xcb_setup_roots_iterator(setup); si.rem; xcb_screen_next(&si)) {
    if (si.data->root == geom->root) {
      screen = si.data;
      break;
    }
  }
  if (screen == nullptr) return ErrScreenNotFound;

  core::Result<pixfmt::Visual> v = findVisual(setup, screen, attrs->visual, geom->depth);
  if (!v.Ok()) return v.Err();
  visual = *v;
  visualID = attrs->visual;
  depth = geom->depth;
  colormap = attrs->colormap;
  // The field counts bytes despite its name: 65535 units give 65535 * 4 - 24 = 262116.
  maxRows = maxPayload(setup->maximum_request_length);

  if (core::Error err = loadKeymap(conn, keymap)) return err;

  // The two arrays run in parallel, so an atom added to one needs its slot at the same index in
  // the other, and the count 5 must follow.
  const char* names[] = {"_XEMBED", "_XEMBED_INFO", "CLIPBOARD", "UTF8_STRING", "PELMOR_NATIVE_PASTE"};
  xcb_atom_t* slots[] = {&atoms.embed, &atoms.embedInfo, &atoms.clipboard, &atoms.utf8, &atoms.paste};
  xcb_intern_atom_cookie_t cookies[5];
  for (int i = 0; i < 5; ++i) cookies[i] = xcb_intern_atom(conn, 0, uint16_t(std::string(names[i]).size()), names[i]);
  for (int i = 0; i < 5; ++i) {
    // A failed reply leaves the atom at 0, which the client message handler checks for before it
    // compares types.
    owned<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(conn, cookies[i], nullptr));
    *slots[i] = r ? r->atom : 0;
  }
  return {};
}

void x11Display::disconnect() {
  if (conn == nullptr) return;
  xcb_disconnect(conn);
  // The null pointer makes a second call, such as the destructor's, do nothing, and makes broken()
  // true.
  conn = nullptr;
}

void x11Display::connectionLost() {
  // Handlers may close windows or drop them: hold every public window.
  std::vector<std::shared_ptr<Window>> held;
  std::vector<x11Window*> all;
  for (auto& [id, xw] : windows) {
    held.push_back(xw->w->shared_from_this());
    all.push_back(xw);
  }
  windows.clear();
  keys.reset();
  // All windows are dead before the first handler runs, so a handler that calls present or resize
  // on any of them gets ErrParentGone.
  for (x11Window* xw : all) xw->dead = true;
  // A pending paste ends unanswered, then the embedded window hears of the loss.
  for (x11Window* xw : all) {
    if (xw->pasteRequestor == 0) continue;
    xw->pasteRequestor = 0;
    xw->pasteTarget = 0;
    Event ev;
    ev.Kind = EventClipboardText;
    xw->emit(ev);
  }
  for (x11Window* xw : all) {
    if (xw->popup) continue;
    Event ev;
    ev.Kind = EventClose;
    xw->emit(ev);
  }
}

}  // namespace pelmor::native
