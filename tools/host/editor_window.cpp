/*
 * Opens an X11 window for a plug-in's editor and drives both with one loop. The plug-in gets the
 * frame object, asks it for the run loop and registers timers and descriptor handlers there. Each
 * step waits in poll for these and the X connection, then handles X events, ready descriptors and
 * due timers in that order. The first child window created inside becomes the XEMBED client, to
 * which focus changes and key events are passed on. Callbacks may change the lists while a step
 * runs, so entries are looked up again by number before use.
 */
#include "tools/host/editor_window.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/format.h"
#include "tools/common/fail.h"

namespace pelmor::host {

using namespace vst3;
using clock = std::chrono::steady_clock;

namespace {

// XEMBED messages (embedder to client and back).
constexpr uint32_t kEmbeddedNotify = 0;
constexpr uint32_t kWindowActivate = 1;
constexpr uint32_t kWindowDeactivate = 2;
// The one message here that comes from the client; handleEvent answers it, while the others are
// sent to the child.
constexpr uint32_t kRequestFocus = 3;
constexpr uint32_t kFocusIn = 4;
constexpr uint32_t kFocusOut = 5;
constexpr uint32_t kFocusCurrent = 0;

template <class T>
struct owned {
  T* p;
  explicit owned(T* v) : p(v) {}
  ~owned() { free(p); }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  owned<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string displayName() {
  const char* d = std::getenv("DISPLAY");
  if (d == nullptr || *d == 0) return "(DISPLAY is not set)";
  return core::Quote(d);
}

}  // namespace

// IPlugFrame, with IRunLoop on the same object.
struct EditorWindow::frameFace : IPlugFrame {
  EditorWindow* owner;
  static frameFace* me(void* p) { return static_cast<frameFace*>(static_cast<IPlugFrame*>(p)); }
  static tresult query(void* p, const char* iid, void** obj);
  // A constant count: the EditorWindow owns this object, so addRef and release have no effect on
  // its lifetime.
  static uint32 ref(void*) { return 1; }
  static tresult resize(void* p, IPlugView* view, ViewRect* rect) { return me(p)->owner->resizeView(view, rect); }
  static constexpr IPlugFrameVtbl table = {&query, &ref, &ref, &resize};
  explicit frameFace(EditorWindow* w) : IPlugFrame{&table}, owner(w) {}
};

struct EditorWindow::loopFace : IRunLoop {
  EditorWindow* owner;
  static EditorWindow* me(void* p) { return static_cast<loopFace*>(static_cast<IRunLoop*>(p))->owner; }
  // Delegates to the frame, so both objects answer alike and asking either for FUnknown gives the
  // same pointer.
  static tresult query(void* p, const char* iid, void** obj) { return frameFace::query(me(p)->frame_.get(), iid, obj); }
  static uint32 ref(void*) { return 1; }
  static tresult registerEvent(void* p, IEventHandler* h, FileDescriptor fd) {
    if (h == nullptr || fd < 0) return kInvalidArgument;
    EditorWindow* w = me(p);
    // Each entry holds its own reference, taken here and given back when the entry is erased or
    // the window object is destroyed.
    h->vtbl->addRef(h);
    w->handlers_.push_back({w->nextEntry_++, h, fd});
    return kResultOk;
  }
  static tresult unregisterEvent(void* p, IEventHandler* h) {
    EditorWindow* w = me(p);
    bool found = false;
    // One handler may be registered for several descriptors; all its entries go, each with one
    // release.
    for (auto it = w->handlers_.begin(); it != w->handlers_.end();) {
      if (it->handler != h) {
        ++it;
        continue;
      }
      it = w->handlers_.erase(it);
      h->vtbl->release(h);
      found = true;
    }
    return found ? kResultOk : kResultFalse;
  }
  static tresult registerTimer(void* p, ITimerHandler* h, TimerInterval ms) {
    if (h == nullptr) return kInvalidArgument;
    EditorWindow* w = me(p);
    h->vtbl->addRef(h);
    // At least 1 ms, since an interval of 0 would keep the timer due all the time and poll would
    // never wait.
    const std::chrono::milliseconds every(std::max<TimerInterval>(ms, 1));
    w->timers_.push_back({w->nextEntry_++, h, every, clock::now() + every});
    return kResultOk;
  }
  static tresult unregisterTimer(void* p, ITimerHandler* h) {
    EditorWindow* w = me(p);
    // Finds only the first entry with this handler, so a handler registered twice needs two calls
    // to be rid of both timers.
    auto it = std::find_if(w->timers_.begin(), w->timers_.end(), [&](const timer& t) { return t.handler == h; });
    if (it == w->timers_.end()) return kResultFalse;
    w->timers_.erase(it);
    h->vtbl->release(h);
    return kResultOk;
  }
  static constexpr IRunLoopVtbl table = {&query,         &ref,          &ref,           &registerEvent,
                                         &unregisterEvent, &registerTimer, &unregisterTimer};
  explicit loopFace(EditorWindow* w) : IRunLoop{&table}, owner(w) {}
};

tresult EditorWindow::frameFace::query(void* p, const char* iid, void** obj) {
  if (obj == nullptr || iid == nullptr) return kInvalidArgument;
  frameFace* f = me(p);
  if (SameUid(iid, FUnknown::iid) || SameUid(iid, IPlugFrame::iid)) {
    *obj = f;
    return kResultOk;
  }
  if (SameUid(iid, IRunLoop::iid)) {
    *obj = f->owner->loop_.get();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

core::Result<std::unique_ptr<EditorWindow>> EditorWindow::Open(const std::string& title, int width, int height) {
  int screenIndex = 0;
  xcb_connection_t* conn = xcb_connect(nullptr, &screenIndex);
  if (conn == nullptr || xcb_connection_has_error(conn)) {
    // A failed xcb_connect normally still returns an object, which must be disconnected too.
    if (conn != nullptr) xcb_disconnect(conn);
    return tools::Fail(ErrDisplay, "editor: cannot open display %s", displayName());
  }
  std::unique_ptr<EditorWindow> w(new EditorWindow());
  // From here on the window object owns the connection, so each early return below closes it
  // through the destructor.
  w->conn_ = conn;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  for (int i = 0; i < screenIndex && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) return tools::Fail(ErrDisplay, "editor: display %s has no screen %d", displayName(), screenIndex);
  w->screen_ = it.data;
  w->frame_ = std::make_unique<frameFace>(w.get());
  w->loop_ = std::make_unique<loopFace>(w.get());
  w->width_ = std::max(width, 1);
  w->height_ = std::max(height, 1);

  w->window_ = xcb_generate_id(conn);
  const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
  // Substructure events report the editor's child window being created and destroyed, so they are
  // selected from the start, before a view can be attached.
  const uint32_t values[] = {w->screen_->black_pixel,
                             XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                 XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
  xcb_void_cookie_t made = xcb_create_window_checked(
      conn, XCB_COPY_FROM_PARENT, w->window_, w->screen_->root, 0, 0, uint16_t(w->width_), uint16_t(w->height_), 0,
      XCB_WINDOW_CLASS_INPUT_OUTPUT, w->screen_->root_visual, mask, values);
  if (xcb_generic_error_t* e = xcb_request_check(conn, made)) {
    free(e);
    // The checked request has waited for the server's answer, so the refusal is known here. With
    // the id back at 0 the destructor does not destroy a window that was never created.
    w->window_ = 0;
    return tools::Fail(ErrWindow, "editor: cannot create a window on display %s", displayName());
  }
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w->window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      uint32_t(title.size()), title.data());
  const xcb_atom_t netName = intern(conn, "_NET_WM_NAME");
  const xcb_atom_t utf8 = intern(conn, "UTF8_STRING");
  if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w->window_, netName, utf8, 8, uint32_t(title.size()),
                        title.data());
  }
  // Two strings in one property, instance then class, each with its terminator; sizeof counts the
  // last one too.
  static constexpr char kClass[] = "auralind\0Auralind";
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w->window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof kClass, kClass);
  w->wmProtocols_ = intern(conn, "WM_PROTOCOLS");
  w->wmDelete_ = intern(conn, "WM_DELETE_WINDOW");
  w->xembed_ = intern(conn, "_XEMBED");
  if (w->wmProtocols_ != XCB_ATOM_NONE && w->wmDelete_ != XCB_ATOM_NONE) {
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w->window_, w->wmProtocols_, XCB_ATOM_ATOM, 32, 1,
                        &w->wmDelete_);
  }
  w->setFixedSize(w->width_, w->height_);
  xcb_flush(conn);
  return w;
}

EditorWindow::~EditorWindow() {
  // References are given back while frame_ and loop_ still exist, as members are destroyed only
  // after this body.
  for (const timer& t : timers_) t.handler->vtbl->release(t.handler);
  for (const handler& h : handlers_) h.handler->vtbl->release(h.handler);
  if (conn_ == nullptr) return;
  if (window_ != 0 && !xcb_connection_has_error(conn_)) xcb_destroy_window(conn_, window_);
  xcb_disconnect(conn_);
}

IPlugFrame* EditorWindow::Frame() { return frame_.get(); }
void* EditorWindow::Parent() const { return reinterpret_cast<void*>(uintptr_t(window_)); }
size_t EditorWindow::Timers() const { return timers_.size(); }
size_t EditorWindow::Handlers() const { return handlers_.size(); }

// WM_NORMAL_HINTS with equal minimum and maximum: window managers keep the size.
void EditorWindow::setFixedSize(int width, int height) {
  uint32_t hints[18] = {};
  hints[0] = (1u << 4) | (1u << 5);  // PMinSize | PMaxSize
  hints[5] = hints[7] = uint32_t(width);
  hints[6] = hints[8] = uint32_t(height);
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      18, hints);
}

void EditorWindow::Show() {
  xcb_map_window(conn_, window_);
  xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  xcb_flush(conn_);
}

void EditorWindow::Resize(int width, int height) {
  // Stored before the request, so the configure event it causes matches these values and is not
  // taken for a user resize.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  if (window_ == 0 || xcb_connection_has_error(conn_)) return;
  // Hints go first: with the old fixed size still in force, a window manager could refuse the new
  // one.
  setFixedSize(width_, height_);
  const uint32_t size[] = {uint32_t(width_), uint32_t(height_)};
  xcb_configure_window(conn_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(conn_);
}

// Serves both the plug-in's own request through the frame and user resizes. An empty or inverted
// rect is refused; one of 10, 20, 410, 320 makes the window 400 × 300.
tresult EditorWindow::resizeView(IPlugView* view, ViewRect* rect) {
  if (view == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) {
    return kInvalidArgument;
  }
  Resize(rect->right - rect->left, rect->bottom - rect->top);
  return view->vtbl->onSize(view, rect) == kResultOk ? kResultOk : kResultFalse;
}

void EditorWindow::sendXembed(uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2) {
  if (child_ == 0 || xembed_ == XCB_ATOM_NONE) return;
  xcb_client_message_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = child_;
  ev.type = xembed_;
  // XEMBED layout: time, message, detail, data1, data2. The event is only queued here; the flush
  // at the start of the next step sends it at the latest.
  ev.data.data32[0] = XCB_CURRENT_TIME;
  ev.data.data32[1] = message;
  ev.data.data32[2] = detail;
  ev.data.data32[3] = data1;
  ev.data.data32[4] = data2;
  xcb_send_event(conn_, 0, child_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
}

void EditorWindow::handleEvent(xcb_generic_event_t* ev) {
  // The high bit marks events sent by another client, such as the window manager's close message,
  // and is masked off so they reach the same cases.
  switch (ev->response_type & 0x7F) {
    case XCB_CREATE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_create_notify_event_t*>(ev);
      if (e->parent != window_ || child_ != 0) break;
      child_ = e->window;
      sendXembed(kEmbeddedNotify, 0, window_, 0);
      sendXembed(kWindowActivate, 0, 0, 0);
      // The focus may have arrived before the child existed, so the child is told now.
      if (focused_) sendXembed(kFocusIn, kFocusCurrent, 0, 0);
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(ev);
      if (e->window == child_) child_ = 0;
      if (e->window == window_) {
        window_ = 0;
        closed_ = true;
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
      // An unchanged size is the echo of Resize or a mere move.
      if (e->window != window_ || (e->width == width_ && e->height == height_) || view_ == nullptr) break;
      // A user resize: a resizable view gets the size it accepts.
      if (view_->vtbl->canResize(view_) != kResultTrue) break;
      ViewRect r{0, 0, e->width, e->height};
      if (view_->vtbl->checkSizeConstraint(view_, &r) != kResultOk) break;
      resizeView(view_, &r);
      break;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      auto* e = reinterpret_cast<xcb_focus_in_event_t*>(ev);
      // Inferior means the focus moved between this window and its own child, so the editor as a
      // whole neither gained nor lost it.
      if (e->event != window_ || e->detail == XCB_NOTIFY_DETAIL_INFERIOR) break;
      focused_ = (ev->response_type & 0x7F) == XCB_FOCUS_IN;
      sendXembed(focused_ ? kFocusIn : kFocusOut, kFocusCurrent, 0, 0);
      sendXembed(focused_ ? kWindowActivate : kWindowDeactivate, 0, 0, 0);
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      // Keys that reach the embedder while it has the focus go on to the editor.
      if (child_ == 0) break;
      auto* e = reinterpret_cast<xcb_key_press_event_t*>(ev);
      if (e->event != window_) break;
      xcb_key_press_event_t k = *e;
      k.event = child_;
      k.child = XCB_NONE;
      const uint32_t mask = (ev->response_type & 0x7F) == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                        : XCB_EVENT_MASK_KEY_RELEASE;
      xcb_send_event(conn_, 0, child_, mask, reinterpret_cast<const char*>(&k));
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      if (e->window == window_ && e->type == wmProtocols_ && e->data.data32[0] == wmDelete_) closed_ = true;
      if (e->type == xembed_ && e->data.data32[1] == kRequestFocus) {
        // The focus goes to the outer window, not the child; keys then arrive here and are
        // forwarded.
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        focused_ = true;
        sendXembed(kFocusIn, kFocusCurrent, 0, 0);
      }
      break;
    }
    default:
      break;
  }
}

void EditorWindow::fireDueTimers() {
  const clock::time_point now = clock::now();
  // Numbers are collected first because a tick may add or erase timers, which would invalidate
  // iterators.
  std::vector<uint64_t> due;
  for (const timer& t : timers_) {
    if (t.due <= now) due.push_back(t.entry);
  }
  for (uint64_t entry : due) {
    // A timer may unregister itself or others from its tick.
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const timer& t) { return t.entry == entry; });
    if (it == timers_.end()) continue;
    // Missed ticks are not made up one by one. With a 16 ms interval and due at 100, running at
    // 105 gives 116, but running at 200 gives 200, so the timer is due again in the next pass.
    it->due = std::max(it->due + it->interval, now);
    ITimerHandler* h = it->handler;
    // The extra reference keeps the handler alive if it unregisters itself during the call; the
    // iterator is not touched after it.
    h->vtbl->addRef(h);
    h->vtbl->onTimer(h);
    h->vtbl->release(h);
    ++ticks_;
  }
}

void EditorWindow::step(clock::time_point until) {
  // Requests still in the output buffer must go out before the wait, or the events they cause
  // could not arrive during it.
  xcb_flush(conn_);
  clock::time_point wake = until;
  for (const timer& t : timers_) wake = std::min(wake, t.due);
  std::vector<pollfd> fds;
  fds.push_back({xcb_get_file_descriptor(conn_), POLLIN, 0});
  std::vector<uint64_t> entries;
  for (const handler& h : handlers_) {
    fds.push_back({h.fd, POLLIN, 0});
    entries.push_back(h.entry);
  }
  // Rounded down, so 1 is added below: 15.4 ms left becomes a wait of 16 ms instead of an early
  // wake. An overdue timer gives 0, and one wait lasts at most 1000 ms.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - clock::now()).count();
  // Events already queued by xcb do not show on the descriptor.
  xcb_generic_event_t* queued = xcb_poll_for_queued_event(conn_);
  // With an event already queued poll is skipped, so revents stay 0 and descriptors wait for a
  // later pass.
  if (queued == nullptr) poll(fds.data(), nfds_t(fds.size()), int(std::clamp<int64_t>(left + 1, 0, 1000)));
  for (xcb_generic_event_t* ev = queued != nullptr ? queued : xcb_poll_for_event(conn_); ev != nullptr;
       ev = xcb_poll_for_event(conn_)) {
    handleEvent(ev);
    free(ev);
  }
  if (xcb_connection_has_error(conn_)) closed_ = true;
  // The X connection sits at index 0, so fds[i] belongs to entries[i - 1].
  for (size_t i = 1; i < fds.size(); ++i) {
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const handler& h) { return h.entry == entries[i - 1]; });
    if (it == handlers_.end()) continue;
    IEventHandler* h = it->handler;
    h->vtbl->addRef(h);
    h->vtbl->onFDIsSet(h, fds[i].fd);
    h->vtbl->release(h);
  }
  fireDueTimers();
}

core::Error EditorWindow::Run() {
  while (!closed_) step(clock::now() + std::chrono::seconds(1));
  // closed_ is also set when the connection fails, so this tells a lost server from a closed
  // window.
  if (xcb_connection_has_error(conn_)) return tools::Fail(ErrDisplay, "editor: the X server went away");
  return {};
}

core::Error EditorWindow::RunTicks(int ticks) {
  // ticks_ counts the firings of all timers since the window was opened, so the target is
  // relative; two timers due in one pass count as two.
  const int target = ticks_ + ticks;
  // However slow the machine, a running 16 ms timer ticks well within this.
  const clock::time_point limit = clock::now() + std::chrono::seconds(10) + std::chrono::milliseconds(100) * ticks;
  while (ticks_ < target) {
    if (xcb_connection_has_error(conn_)) return tools::Fail(ErrDisplay, "editor: the X server went away");
    if (closed_) return tools::Fail(ErrWindow, "editor: the window was closed");
    if (timers_.empty()) return tools::Fail(ErrWindow, "editor: the editor runs no timer");
    if (clock::now() > limit) return tools::Fail(ErrWindow, "editor: the editor's timer does not tick");
    step(limit);
  }
  return {};
}

// X returns pixels only for a viewable window, so Show has to come first; otherwise there is no
// image reply and the call ends in an error.
core::Result<Picture> EditorWindow::Capture() {
  if (closed_ || window_ == 0) return tools::Fail(ErrWindow, "editor: the window was closed");
  owned<xcb_get_image_reply_t> img(xcb_get_image_reply(
      conn_,
      xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, uint16_t(width_), uint16_t(height_), ~0u),
      nullptr));
  if (!img) return tools::Fail(ErrWindow, "editor: cannot read the window's pixels");
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const xcb_visualtype_t* visual = nullptr;
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen_); d.rem > 0; xcb_depth_next(&d)) {
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == img->visual) visual = v.data;
    }
  }
  int bpp = 0, pad = 32;
  // Depth and storage size can differ: depth 24 is commonly stored in 32 bits, so pixel size and
  // row padding come from the server's format list.
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
    if (f.data->depth == img->depth) {
      bpp = f.data->bits_per_pixel;
      pad = f.data->scanline_pad;
    }
  }
  if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || (bpp != 16 && bpp != 24 && bpp != 32)) {
    return tools::Fail(ErrWindow, "editor: the window's pixel format (depth %d, %d bits) is not supported",
                       int(img->depth), bpp);
  }
  // Rows are padded to whole units of pad bits: 101 pixels of 24 bits are 2424 bits, rounded up to
  // 76 × 32 = 2432, so 304 bytes.
  const size_t stride = size_t(pad) * ((size_t(width_) * size_t(bpp) + size_t(pad) - 1) / size_t(pad)) / 8;
  const uint8_t* data = xcb_get_image_data(img.p);
  // Checked up front because the loops below read height_ full rows without further tests. The
  // data lies inside img, which must outlive them.
  if (size_t(xcb_get_image_data_length(img.p)) < stride * size_t(height_)) {
    return tools::Fail(ErrWindow, "editor: the window's pixels came back short");
  }
  const bool msb = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  const int bytes = bpp / 8;
  auto channel = [](uint32_t px, uint32_t mask) -> uint8_t {
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    // Scales to the full range of 0 to 255: with mask 0xF800 the shift is 11 and max is 31, so a
    // value of 16 becomes 16 * 255 / 31 = 131.
    return uint8_t(((px & mask) >> shift) * 255u / max);
  };
  Picture pic;
  pic.width = width_;
  pic.height = height_;
  pic.rgba.resize(size_t(width_) * size_t(height_) * 4);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = data + size_t(y) * stride;
    for (int x = 0; x < width_; ++x) {
      uint32_t px = 0;
      for (int b = 0; b < bytes; ++b) {
        const uint32_t byte = row[size_t(x) * size_t(bytes) + size_t(b)];
        px |= msb ? byte << (8 * (bytes - 1 - b)) : byte << (8 * b);
      }
      uint8_t* out = &pic.rgba[(size_t(y) * size_t(width_) + size_t(x)) * 4];
      out[0] = channel(px, visual->red_mask);
      out[1] = channel(px, visual->green_mask);
      out[2] = channel(px, visual->blue_mask);
      out[3] = 0xFF;
    }
  }
  return pic;
}

}  // namespace pelmor::host
