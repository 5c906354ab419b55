// The text clipboard: the CLIPBOARD owner with its own connection and serving
// thread, and paste requests on the editor's connection.
#include "ui/native/x11/clipboard.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/text.h"
#include "ui/native/x11/display.h"
#include "ui/native/x11/window.h"
#include "ui/native/x11/xcb.h"

namespace pelmor::native {
namespace {

constexpr size_t maxClipboardBytes = 65536;
// The property request counts its length in 4-byte units; this many match maxClipboardBytes.
constexpr uint32_t pasteChunkUnits = 16384;  // 65536 bytes

// One owner of the selection: a helper window on a private connection, served by one thread. The
// connection, window and atoms are filled in before the thread starts. The serving thread holds
// only a raw pointer, so clipboardState must keep the object until that thread is joined.
struct x11ClipboardOwner {
  xcb_connection_t* conn = nullptr;  // disconnected by the serving thread as it ends
  xcb_window_t win = 0;
  xcb_atom_t clipboard = 0, utf8 = 0, targets = 0, text = 0;
  std::thread thread;
  // Under the process-wide lock:
  std::string offered;
  // No more text may be offered; the thread can still be running until finished is set.
  bool closed = false;
  bool finished = false;  // the thread has ended and closed the connection
};

// The process-wide clipboard state. Its destructor runs when the module is
// unloaded or the process exits, and ends every serving thread first.
struct clipboardState {
  std::mutex mu;
  std::shared_ptr<x11ClipboardOwner> current;
  std::vector<std::shared_ptr<x11ClipboardOwner>> owners;  // threads not joined yet

  ~clipboardState() { endAll(); }

  // Stops the owners under the lock but joins them after releasing it. serve takes the same lock
  // on its way out, so joining while holding it would deadlock.
  void endAll() {
    std::vector<std::shared_ptr<x11ClipboardOwner>> all;
    {
      std::lock_guard lock(mu);
      for (auto& o : owners) stop(*o);
      current.reset();
      all.swap(owners);
    }
    for (auto& o : all) {
      if (o->thread.joinable()) o->thread.join();
    }
  }

  // Joins the threads that have ended (not under the lock).
  void reap() {
    std::vector<std::shared_ptr<x11ClipboardOwner>> ended;
    {
      std::lock_guard lock(mu);
      // Running owners move to the front and the finished ones behind keep leave the list.
      // finished is set as serve's last step under the lock, so the join below waits only for the
      // thread to return.
      auto keep = std::stable_partition(owners.begin(), owners.end(), [](auto& o) { return !o->finished; });
      ended.assign(keep, owners.end());
      owners.erase(keep, owners.end());
    }
    for (auto& o : ended) {
      if (o->thread.joinable()) o->thread.join();
    }
  }

  // Marks the owner closed and wakes its thread, which then ends and closes
  // the connection. Under the lock.
  void stop(x11ClipboardOwner& o) {
    o.closed = true;
    o.offered.clear();
    if (current.get() == &o) current.reset();
    // Shutting down the socket makes xcb_wait_for_event return null in serve. The connection is
    // not freed here, because the thread may be using it; once finished is set it is already gone
    // and must not be touched.
    if (!o.finished) shutdown(xcb_get_file_descriptor(o.conn), SHUT_RDWR);
  }
};

clipboardState& state() {
  // Built on first use. The destructor joins the threads before mu, which they lock, is destroyed.
  static clipboardState s;
  return s;
}

// Sends all requests before reading the first reply, so the names share one round trip. Every
// reply is read even after a failure; a failed name yields atom 0 and clears *ok.
std::vector<xcb_atom_t> internAll(xcb_connection_t* c, const std::vector<const char*>& names, bool* ok) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const char* n : names) cookies.push_back(xcb_intern_atom(c, 0, uint16_t(std::strlen(n)), n));
  std::vector<xcb_atom_t> out;
  *ok = true;
  for (auto& ck : cookies) {
    owned<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, ck, nullptr));
    *ok = *ok && r != nullptr;
    out.push_back(r ? r->atom : 0);
  }
  return out;
}

// Answers another client's paste by writing the data to a property on its window and then sending
// a notice that names the property, or XCB_NONE as a refusal. The text is copied first, so the
// lock is not held while talking to the server.
void supply(x11ClipboardOwner& o, const xcb_selection_request_event_t& req) {
  std::string text;
  {
    std::lock_guard lock(state().mu);
    text = o.offered;
  }
  // A request may name no property; the target atom then serves as the property name.
  xcb_atom_t property = req.property != XCB_NONE ? req.property : req.target;
  bool served = false;
  if (!text.empty() && req.owner == o.win && req.selection == o.clipboard) {
    served = true;
    if (req.target == o.targets) {
      const xcb_atom_t list[] = {o.targets, o.utf8, XCB_ATOM_STRING, o.text};
      xcb_change_property(o.conn, XCB_PROP_MODE_REPLACE, req.requestor, property, XCB_ATOM_ATOM, 32, 4, list);
    } else if (req.target == o.utf8 || (req.target == o.text && !fitsLatin1(text))) {
      // TEXT leaves the encoding to the owner: "€" goes out as UTF-8, while "é" fits Latin-1 and
      // takes the branch below.
      xcb_change_property(o.conn, XCB_PROP_MODE_REPLACE, req.requestor, property, o.utf8, 8, uint32_t(text.size()),
                          text.data());
    } else if (req.target == XCB_ATOM_STRING || req.target == o.text) {
      // An explicit STRING request may lose characters to '?', but TEXT gets here only when
      // everything fits.
      const std::string bytes = latin1(text);
      xcb_change_property(o.conn, XCB_PROP_MODE_REPLACE, req.requestor, property, XCB_ATOM_STRING, 8,
                          uint32_t(bytes.size()), bytes.data());
    } else {
      served = false;
    }
  }
  xcb_selection_notify_event_t note;
  std::memset(&note, 0, sizeof note);
  note.response_type = XCB_SELECTION_NOTIFY;
  note.time = req.time;
  note.requestor = req.requestor;
  note.selection = req.selection;
  note.target = req.target;
  note.property = served ? property : XCB_NONE;
  xcb_send_event(o.conn, 0, req.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&note));
  xcb_flush(o.conn);
}

// Handles losing the selection; true when the owner is done.
bool clear(x11ClipboardOwner& o, const xcb_selection_clear_event_t& ev) {
  if (ev.owner != o.win || ev.selection != o.clipboard) return false;
  std::lock_guard lock(state().mu);
  if (o.closed) return true;
  // The clear event may be old, with setX11Clipboard having claimed the selection again since. The
  // server is asked who owns it now, and the lock stays held so that no new claim by this process
  // can slip in between.
  owned<xcb_get_selection_owner_reply_t> r(
      xcb_get_selection_owner_reply(o.conn, xcb_get_selection_owner(o.conn, o.clipboard), nullptr));
  if (r && r->owner == o.win) return false;  // stale: we own it again
  o.closed = true;
  o.offered.clear();
  if (state().current.get() == &o) state().current.reset();
  return true;
}

// Thread body of an owner: handles events until the connection ends or the selection is really
// lost, then disconnects.
void serve(x11ClipboardOwner* o) {
  for (;;) {
    owned<xcb_generic_event_t> ev(xcb_wait_for_event(o->conn));
    if (!ev) break;  // the connection ended
    // The top bit only marks events sent by another client, so it is masked off before comparing
    // types.
    const uint8_t type = ev->response_type & 0x7F;
    if (type == XCB_SELECTION_REQUEST) {
      supply(*o, *reinterpret_cast<const xcb_selection_request_event_t*>(ev.get()));
    } else if (type == XCB_SELECTION_CLEAR) {
      if (clear(*o, *reinterpret_cast<const xcb_selection_clear_event_t*>(ev.get()))) break;
    }
  }
  // The connection may have broken without stop or clear running, so their cleanup is repeated
  // here. Resetting current and disconnecting under one lock keeps setX11Clipboard from picking up
  // a freed connection.
  std::lock_guard lock(state().mu);
  o->closed = true;
  o->offered.clear();
  if (state().current.get() == o) state().current.reset();
  xcb_disconnect(o->conn);
  o->finished = true;
}

// A new owner with its window and running thread. Under the lock.
core::Result<std::shared_ptr<x11ClipboardOwner>> newOwner() {
  int screenNum = 0;
  core::Result<xcb_connection_t*> conn = connectX11(&screenNum);
  if (!conn.Ok()) return conn.Err();
  xcb_connection_t* c = *conn;
  bool ok = false;
  // The results keep the order of the names, which the indices below rely on.
  const std::vector<xcb_atom_t> a = internAll(c, {"CLIPBOARD", "UTF8_STRING", "TARGETS", "TEXT"}, &ok);
  if (!ok) {
    xcb_disconnect(c);
    return requestError("intern clipboard atoms", nullptr);
  }
  auto o = std::make_shared<x11ClipboardOwner>();
  o->conn = c;
  o->clipboard = a[0];
  o->utf8 = a[1];
  o->targets = a[2];
  o->text = a[3];
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Walks to the connection's default screen; rem > 1 keeps the iterator on a real screen if the
  // number is too large.
  for (int i = 0; i < screenNum && roots.rem > 1; ++i) xcb_screen_next(&roots);
  xcb_screen_t* screen = roots.data;
  o->win = xcb_generate_id(c);
  const uint32_t values[] = {1};
  auto cookie = xcb_create_window_checked(c, 0, o->win, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
  // Until the thread starts, a failure must disconnect here; afterwards serve does it.
  if (core::Error err = checkRequest(c, cookie, "create clipboard window")) {
    xcb_disconnect(c);
    return err;
  }
  // The caller holds the lock, so even a thread that ends at once waits in serve until the owner
  // has been listed below.
  o->thread = std::thread(serve, o.get());
  state().owners.push_back(o);
  return o;
}

}  // namespace

std::string latin1(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = core::DecodeUTF8(utf8, pos);
    // "é" (233) becomes the single byte 0xE9, while "€" (8364) becomes '?'.
    out += cp < 256 ? char(cp) : '?';
  }
  return out;
}

std::string fromLatin1(std::string_view bytes) {
  std::string out;
  // The unsigned type keeps bytes above 127 positive: 0xE9 becomes the two bytes C3 A9.
  for (unsigned char b : bytes) core::AppendUTF8(out, b);
  return out;
}

bool fitsLatin1(std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (core::DecodeUTF8(utf8, pos) >= 256) return false;
  }
  return true;
}

core::Error setX11Clipboard(std::string_view text) {
  clipboardState& s = state();
  // Must come before the lock below, because reap locks the same non-recursive mutex.
  s.reap();
  std::lock_guard lock(s.mu);
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::shared_ptr<x11ClipboardOwner> o = s.current;
    const bool existed = o != nullptr;
    if (!o) {
      core::Result<std::shared_ptr<x11ClipboardOwner>> made = newOwner();
      if (!made.Ok()) return made.Err();
      o = *made;
      s.current = o;
    }
    xcb_set_selection_owner(o->conn, o->win, o->clipboard, XCB_CURRENT_TIME);
    xcb_generic_error_t* err = nullptr;
    // Claiming the selection has no reply of its own, so the owner is read back. The text is
    // stored only after this confirms the claim; a paste arriving meanwhile waits for the lock in
    // supply.
    owned<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(o->conn, xcb_get_selection_owner(o->conn, o->clipboard), &err));
    owned<xcb_generic_error_t> errOwned(err);
    if (r && r->owner == o->win) {
      o->offered.assign(text);
      return {};
    }
    s.stop(*o);
    // Only an existing owner that got no reply, as when its connection has died, is worth a second
    // try; stop has cleared current, so the next round builds a new one.
    if (r || !existed) break;
  }
  return ErrClipboardRefused;
}

void endClipboardOwners() { state().endAll(); }

xcb_window_t clipboardOwnerWindow() {
  std::lock_guard lock(state().mu);
  return state().current ? state().current->win : 0;
}

core::Error x11Window::setClipboardText(std::string_view text) {
  // Empty text is refused because supply treats an empty offer as nothing to serve.
  if (text.empty() || text.size() > maxClipboardBytes || dead) return ErrClipboardText;
  return setX11Clipboard(text);
}

// Starts a paste by asking for the selection to be written to a property of a temporary child
// window; receiveClipboard picks up the answer. Early failures are answered from inside this call.
void x11Window::requestClipboardText() {
  if (dead || d->broken()) {
    answerClipboard(false, {});
    return;
  }
  xcb_connection_t* c = d->conn;
  // A new request replaces an unfinished one. selectionNotify matches by window id, so a late
  // answer to the old request finds no taker.
  if (pasteRequestor != 0) xcb_destroy_window(c, pasteRequestor);
  pasteRequestor = 0;
  pasteTarget = 0;
  const xcb_window_t req = xcb_generate_id(c);
  const uint32_t values[] = {0, 0};
  auto cookie = xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, req, xid, 0, 0, 1, 1, 0,
                                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL, values);
  if (req == uint32_t(-1) || checkRequest(c, cookie, "create paste window")) {
    answerClipboard(false, {});
    return;
  }
  pasteRequestor = req;
  pasteTarget = d->atoms.utf8;
  xcb_convert_selection(c, req, d->atoms.clipboard, pasteTarget, d->atoms.paste, XCB_CURRENT_TIME);
  xcb_flush(c);
}

void x11Window::answerClipboard(bool ok, std::string text) {
  Event ev;
  ev.Kind = EventClipboardText;
  ev.Ok = ok;
  ev.Text = std::move(text);
  emit(ev);
}

void x11Window::receiveClipboard(const xcb_selection_notify_event_t& ev) {
  // The target check also drops a late UTF-8 answer once the request has moved on to STRING.
  if (pasteRequestor == 0 || ev.selection != d->atoms.clipboard || ev.target != pasteTarget) return;
  xcb_connection_t* c = d->conn;
  // A refused UTF-8 request is retried once as STRING. pasteTarget has then changed, so a second
  // refusal passes this test and reports failure.
  if (ev.property == XCB_NONE && pasteTarget == d->atoms.utf8) {
    pasteTarget = XCB_ATOM_STRING;
    xcb_convert_selection(c, pasteRequestor, d->atoms.clipboard, pasteTarget, d->atoms.paste, XCB_CURRENT_TIME);
    xcb_flush(c);
    return;
  }
  bool ok = false;
  std::string text;
  if (ev.property == d->atoms.paste && ev.property != XCB_NONE) {
    xcb_generic_error_t* err = nullptr;
    owned<xcb_get_property_reply_t> p(xcb_get_property_reply(
        c, xcb_get_property(c, 1, pasteRequestor, ev.property, XCB_GET_PROPERTY_TYPE_ANY, 0, pasteChunkUnits), &err));
    owned<xcb_generic_error_t> errOwned(err);
    // Accepts only complete text of the requested type. An incremental transfer, which has another
    // type, or data beyond 65536 bytes ends as a failed paste.
    if (p && p->type == pasteTarget && p->format == 8 && p->bytes_after == 0) {
      const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(p.get())),
                                   size_t(xcb_get_property_value_length(p.get())));
      text = p->type == XCB_ATOM_STRING ? fromLatin1(bytes) : std::string(bytes);
      ok = true;
    }
  }
  // The request is cleared before answering, because the handler may start another paste from
  // inside the call.
  xcb_destroy_window(c, pasteRequestor);
  xcb_flush(c);
  pasteRequestor = 0;
  pasteTarget = 0;
  answerClipboard(ok, std::move(text));
}

void x11Display::selectionNotify(const xcb_selection_notify_event_t& ev) {
  for (auto& [id, xw] : windows) {
    if (xw->pasteRequestor != 0 && xw->pasteRequestor == ev.requestor) {
      // Returns right after the answer, so the loop does not continue over windows that the
      // handler may have opened or closed.
      xw->receiveClipboard(ev);
      return;
    }
  }
}

}  // namespace pelmor::native
