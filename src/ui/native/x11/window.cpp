/*
 * Runs an embedded child window on its own X connection and holds the drawing, resizing, grab and
 * focus code. openX11Child connects, sets the display up for the parent and lets openChild create,
 * register and map the window. Images go through present, which converts rows into the stored
 * frame and has put send them. The child and its pop-ups share one display object whose windows
 * map holds raw pointers, so a window's entry must go before the window does. Closing the child
 * closes its pop-ups first and disconnects last.
 */
#include "ui/native/x11/window.h"

#include <algorithm>
#include <cstring>

#include "ui/native/x11/xcb.h"

namespace pelmor::native {
namespace {

// Buttons, button motion, exposure, structure and focus (0x22A00C).
constexpr uint32_t eventMaskButtons = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                      XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_EXPOSURE |
                                      XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
// Those and keys, crossing and all motion (0x22A07F).
constexpr uint32_t eventMaskFull = eventMaskButtons | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                   XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                   XCB_EVENT_MASK_POINTER_MOTION;
// The pointer grab of a drag (0x200C). Presses are in it so that a click or
// wheel notch between the drag's release and the ungrab (the next tick) is
// not thrown away by the server.
constexpr uint32_t captureMask =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION;
constexpr uint32_t xembedRequestFocus = 3;

// GetInputFocus and its reply: every request before it has been handled.
void roundTrip(xcb_connection_t* conn) {
  owned<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

}  // namespace

core::Result<std::unique_ptr<backend>> openX11Child(Window& window, uint64_t parent, const Options& options) {
  // X ids have 32 bits; without this check the cast would turn 0x100000005 into 5, a different
  // window.
  if (parent > 0xFFFFFFFFu) return ErrParentGone;
  core::Result<xcb_connection_t*> conn = connectX11();
  if (!conn.Ok()) return conn.Err();
  auto d = std::make_shared<x11Display>(*conn);
  if (core::Error err = d->setupFor(xcb_window_t(parent))) return err;  // the display closes the connection
  auto xw = std::make_unique<x11Window>(d, window, false);
  if (core::Error err = xw->openChild(xcb_window_t(parent), options)) {
    xw->dead = true;
    // xw is destroyed on return, so no raw pointer to it may stay in the map.
    d->windows.clear();
    d->disconnect();
    return err;
  }
  return std::unique_ptr<backend>(std::move(xw));
}

x11Window::x11Window(std::shared_ptr<x11Display> display, Window& window, bool popup)
    : d(std::move(display)), w(&window), popup(popup) {}

x11Window::~x11Window() {
  auto it = d->windows.find(xid);
  // The entry is erased only when it points at this object, so another window registered under the
  // same id is left alone.
  if (it != d->windows.end() && it->second == this) d->windows.erase(it);
}

core::Error x11Window::openChild(xcb_window_t parent, const Options& options) {
  xcb_connection_t* c = d->conn;
  input = options.Input;
  xid = xcb_generate_id(c);
  if (xid == uint32_t(-1)) return requestError("allocate window id", nullptr);
  // Values follow the mask bits in ascending order: background, border, events. A nonzero input
  // adds keys, crossing and all pointer motion to the selection.
  const uint32_t values[] = {0, 0, input != 0 ? eventMaskFull : eventMaskButtons};
  auto cookie = xcb_create_window_checked(c, d->depth, xid, parent, 0, 0, uint16_t(options.Width),
                                          uint16_t(options.Height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, d->visualID,
                                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
  // Any X error here is reported as ErrParentGone. Clearing xid marks that no window exists.
  if (checkRequest(c, cookie, "create window")) {
    xid = 0;
    return ErrParentGone;
  }
  d->windows[xid] = this;
  if (!options.Title.empty()) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xid, x11Atoms::wmName, XCB_ATOM_STRING, 8,
                        uint32_t(options.Title.size()), options.Title.data());
  }
  const uint32_t info[] = {0, 1};  // protocol version 0, mapped
  // Set before the window is mapped, so an embedder that reads the property on mapping finds it
  // there.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xid, d->atoms.embedInfo, d->atoms.embedInfo, 32, 2, info);
  if (core::Error err = makeGC()) {
    xcb_destroy_window(c, xid);
    d->windows.erase(xid);
    xid = 0;
    return err;
  }
  width = options.Width;
  height = options.Height;
  xcb_map_window(c, xid);
  xcb_flush(c);
  return {};
}

// Needs an existing window in xid, because a graphics context is created for a drawable's root and
// depth. The zero value turns off the exposure events that copy requests would otherwise produce.
core::Error x11Window::makeGC() {
  gc = xcb_generate_id(d->conn);
  const uint32_t off[] = {0};
  auto cookie = xcb_create_gc_checked(d->conn, gc, xid, XCB_GC_GRAPHICS_EXPOSURES, off);
  if (core::Error err = checkRequest(d->conn, cookie, "create graphics context")) {
    gc = 0;
    return err;
  }
  return {};
}

// Asks the server, at the cost of a round trip, because the window is destroyed along with its
// parent without any call here. An X error yields a null reply and so false.
bool x11Window::alive() {
  if (dead || d->broken()) return false;
  owned<xcb_get_window_attributes_reply_t> r(
      xcb_get_window_attributes_reply(d->conn, xcb_get_window_attributes(d->conn, xid), nullptr));
  return r != nullptr;
}

core::Error x11Window::present(const core::ImageView& image, core::Rect rect) {
  if (dead || d->broken()) return ErrParentGone;
  const pixfmt::Visual& v = d->visual;
  const int64_t stride = v.Stride(width);
  const size_t need = size_t(stride) * size_t(height);
  // Only the byte count is compared. At four bytes a pixel, 200 × 100 and 100 × 200 both need
  // 80000, so a change of shape can pass unnoticed here; resize clears frameOK to force a full
  // conversion in that case.
  if (frame.size() != need) {
    frame.assign(need, 0);
    frameOK = false;
  }
  int y0 = 0;
  int y1 = height;
  const bool full = rect == image.Bounds();
  // A partial update needs an image of the window's size and a valid stored frame; otherwise all
  // rows are converted. Only rows are narrowed, never columns. At height 100, rows -5 to 120
  // become 0 to 100, and 90 to 80 becomes the empty range 90 to 90, for which put sends nothing.
  if (image.Width == width && image.Height == height && !full && frameOK) {
    y0 = std::clamp(rect.Y0, 0, height);
    y1 = std::clamp(rect.Y1, y0, height);
  }
  if (core::Error err = v.Convert(image, width, frame, height, y0, y1)) return err;
  frameOK = true;
  put(y0, y1);
  xcb_flush(d->conn);
  return {};
}

// With 64 rows a request, rows 10 to 150 go out as 64 from 10, 64 from 74 and 12 from 138. The
// range must lie inside the stored frame, and rows must be positive for the loop to advance. The
// requests are not flushed here; present does that.
void x11Window::put(int y0, int y1) {
  const int64_t stride = d->visual.Stride(width);
  const int64_t rows = rowsPerRequest(d->maxRows, stride);
  for (int64_t y = y0; y < y1; y += rows) {
    const int64_t n = std::min<int64_t>(rows, y1 - y);
    xcb_put_image(d->conn, XCB_IMAGE_FORMAT_Z_PIXMAP, xid, gc, uint16_t(width), uint16_t(n), 0, int16_t(y), 0,
                  d->depth, uint32_t(n * stride), frame.data() + y * stride);
  }
}

core::Error x11Window::resize(Size s) {
  if (dead || d->broken()) return ErrParentGone;
  if (s.Width == width && s.Height == height) return {};
  width = s.Width;
  height = s.Height;
  // The stored frame has the old layout, so the next present must convert every row; it also
  // reallocates the buffer if the byte count differs.
  frameOK = false;
  const uint32_t values[] = {uint32_t(width), uint32_t(height)};
  xcb_configure_window(d->conn, xid, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(d->conn);
  return {};
}

bool x11Window::capture() {
  if (dead || d->broken()) return false;
  auto cookie = xcb_grab_pointer(d->conn, 0, xid, captureMask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                 XCB_NONE, XCB_CURRENT_TIME);
  owned<xcb_grab_pointer_reply_t> r(xcb_grab_pointer_reply(d->conn, cookie, nullptr));
  // The grab can be refused, for example while another client holds the pointer, so only a success
  // status counts.
  return r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

void x11Window::releaseCapture() {
  if (d->broken()) return;
  xcb_ungrab_pointer(d->conn, XCB_CURRENT_TIME);
  xcb_flush(d->conn);
}

void x11Window::focus() {
  if (dead || d->broken()) return;
  // An embedded window asks its embedder for focus by message, leaving the embedder in charge of
  // it; without an embedder the focus is set directly.
  if (embedder != 0) {
    xcb_client_message_event_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.response_type = XCB_CLIENT_MESSAGE;
    msg.format = 32;
    msg.window = embedder;
    msg.type = d->atoms.embed;
    msg.data.data32[0] = XCB_CURRENT_TIME;
    msg.data.data32[1] = xembedRequestFocus;
    // With an empty event mask the server delivers the message to the client that created the
    // embedder window.
    xcb_send_event(d->conn, 0, embedder, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&msg));
  } else {
    xcb_set_input_focus(d->conn, XCB_INPUT_FOCUS_PARENT, xid, XCB_CURRENT_TIME);
  }
  xcb_flush(d->conn);
}

void x11Window::close() {
  if (popup) {
    closePopup();
    return;
  }
  // Iterates over a copy because closePopup erases the pop-up from popups, which would invalidate
  // iterators into the live list.
  const std::vector<Window*> open = popups;
  for (Window* p : open) p->Close();
  popups.clear();
  if (!dead && !d->broken()) {
    xcb_destroy_window(d->conn, xid);
    // Waits until the server has handled the destroy, so the window is gone before the connection
    // is closed below.
    roundTrip(d->conn);
  }
  d->windows.erase(xid);
  d->keys.reset();
  dead = true;
  frame = {};
  frameOK = false;
  // Comes last because the pop-ups and the destroy request above still use this connection. The
  // pop-up branch returns early and leaves it open for the opener.
  d->disconnect();
}

}  // namespace pelmor::native
