// Pop-up windows: borderless top-level windows that grab pointer and keyboard.
#include <algorithm>

#include "ui/native/x11/display.h"
#include "ui/native/x11/window.h"
#include "ui/native/x11/xcb.h"

namespace pelmor::native {
namespace {

// Keys, buttons, pointer motion and exposure (0x804F).
constexpr uint32_t popupEventMask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_EXPOSURE;
constexpr uint32_t popupGrabMask =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// x := min(x, extent − size), and 0 when that is below 1.
int32_t clampToScreen(int32_t x, int32_t size, int32_t extent) {
  // With an extent of 1920 and a size of 300, an x of 1800 becomes 1620, which puts the far edge
  // at the screen's edge. A size of 2000 gives -80 and so 0: an oversized pop-up keeps its
  // top-left corner visible.
  x = std::min(x, extent - size);
  return x < 1 ? 0 : x;
}

}  // namespace

// Finds the position in root coordinates, creates and registers the window, maps it and takes both
// grabs. A failure after newWindow closes the half-built window, so the caller gets either a
// pop-up holding both grabs or an error.
core::Result<std::shared_ptr<Window>> x11Window::openPopup(Window& owner, const PopupOptions& options) {
  if (dead || d->broken()) return ErrParentGone;
  xcb_connection_t* c = d->conn;
  int32_t x = 0;
  int32_t y = 0;
  if (options.AtPointer) {
    xcb_generic_error_t* err = nullptr;
    owned<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, xid), &err));
    owned<xcb_generic_error_t> errOwned(err);
    if (!p) return requestError("query pointer", err);
    x = p->root_x;
    y = p->root_y;
  } else {
    xcb_generic_error_t* err = nullptr;
    // AtX and AtY are relative to this window, while the pop-up is a child of the root, so the
    // server converts them.
    owned<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xid, d->screen->root, int16_t(options.AtX), int16_t(options.AtY)), &err));
    owned<xcb_generic_error_t> errOwned(err);
    if (!t) return requestError("translate coordinates", err);
    x = t->dst_x;
    y = t->dst_y;
  }
  x = clampToScreen(x, options.Width, d->screen->width_in_pixels);
  y = clampToScreen(y, options.Height, d->screen->height_in_pixels);

  std::shared_ptr<Window> win = newWindow(options.Handler, owner.weak_from_this());
  auto xw = std::make_unique<x11Window>(d, *win, true);
  x11Window& p = *xw;
  adopt(*win, std::move(xw));
  p.opener = this;
  p.width = options.Width;
  p.height = options.Height;
  p.xid = xcb_generate_id(c);
  if (p.xid == uint32_t(-1)) {
    // With xid at 0, closePopup sends no ungrab or destroy for a window that was never created.
    p.xid = 0;
    win->Close();
    return requestError("allocate window id", nullptr);
  }
  // A border pixel keeps the request valid when the visual is not the root's.
  const uint32_t values[] = {0, 1, 1, popupEventMask, d->colormap};
  // The server reads values in ascending order of the mask bits, so the array must keep the order
  // border, override-redirect, save-under, events, colormap. Override-redirect keeps window
  // managers from placing or framing the pop-up.
  auto cookie = xcb_create_window_checked(
      c, d->depth, p.xid, d->screen->root, int16_t(x), int16_t(y), uint16_t(options.Width), uint16_t(options.Height),
      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, d->visualID,
      XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_SAVE_UNDER | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
  if (core::Error err = checkRequest(c, cookie, "create popup window")) {
    p.xid = 0;
    win->Close();
    return err;
  }
  d->windows[p.xid] = &p;
  if (!options.Title.empty()) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, p.xid, x11Atoms::wmName, XCB_ATOM_STRING, 8,
                        uint32_t(options.Title.size()), options.Title.data());
  }
  if (core::Error err = p.makeGC()) {
    win->Close();
    return err;
  }
  const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(c, p.xid, XCB_CONFIG_WINDOW_STACK_MODE, above);
  xcb_map_window(c, p.xid);
  // The map request has to come first, since a grab on a window that is not viewable fails. Both
  // grabs are requested before either reply is awaited, which saves a round trip.
  auto pc = xcb_grab_pointer(c, 0, p.xid, popupGrabMask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             XCB_CURRENT_TIME);
  auto kc = xcb_grab_keyboard(c, 0, p.xid, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  owned<xcb_grab_pointer_reply_t> pr(xcb_grab_pointer_reply(c, pc, nullptr));
  owned<xcb_grab_keyboard_reply_t> kr(xcb_grab_keyboard_reply(c, kc, nullptr));
  // One grab may succeed while the other fails; closePopup ungrabs both, so neither stays held.
  if (!pr || pr->status != XCB_GRAB_STATUS_SUCCESS || !kr || kr->status != XCB_GRAB_STATUS_SUCCESS) {
    win->Close();
    return ErrPopupGrab;
  }
  popups.push_back(win.get());
  return win;
}

void x11Window::closePopup() {
  if (opener != nullptr) {
    auto& list = opener->popups;
    // A pop-up joins this list only after both grabs succeed, so on an earlier failure there is
    // nothing to erase.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    opener = nullptr;
  }
  if (xid != 0) {
    auto it = d->windows.find(xid);
    if (it != d->windows.end() && it->second == this) d->windows.erase(it);
  }
  if (!d->broken() && xid != 0) {
    xcb_ungrab_keyboard(d->conn, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(d->conn, XCB_CURRENT_TIME);
    xcb_destroy_window(d->conn, xid);
    // The reply's content is unused; its arrival means the server has already handled the ungrabs
    // and the destroy.
    owned<xcb_get_input_focus_reply_t> r(
        xcb_get_input_focus_reply(d->conn, xcb_get_input_focus(d->conn), nullptr));
  }
  dead = true;
  frame = {};
  frameOK = false;
}

}  // namespace pelmor::native
