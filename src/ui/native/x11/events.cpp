// The event pump and the routing of X events to windows as Event records.
#include <algorithm>
#include <vector>

#include "ui/native/x11/display.h"
#include "ui/native/x11/window.h"
#include "ui/native/x11/xcb.h"

namespace pelmor::native {
namespace {

// XEMBED message codes, read from the second 32-bit word of the client message.
enum : uint32_t {
  xembedEmbeddedNotify = 0,
  xembedWindowDeactivate = 2,
  xembedFocusIn = 4,
  xembedFocusOut = 5,
};

// X reports the state from just before the event, so a left press does not yet show the left
// button in Buttons; buttonEvent puts the changed button in Button instead.
Event pointerEvent(EventKind kind, int16_t x, int16_t y, uint16_t state) {
  Event ev;
  ev.Kind = kind;
  ev.X = x;
  ev.Y = y;
  ev.Buttons = stateButtons(state);
  ev.Mods = stateMods(state);
  return ev;
}

// X has no wheel event: notches arrive as presses of buttons 4 to 7, which become one wheel step
// each. The kind passed to pointerEvent is provisional, since each branch sets its own.
Event buttonEvent(const xcb_button_press_event_t& b, bool press) {
  Event ev = pointerEvent(EventButtonDown, b.event_x, b.event_y, b.state);
  ev.Clicks = 1;
  switch (b.detail) {
    case 4: ev.Kind = EventWheel; ev.WheelY = 1; break;
    case 5: ev.Kind = EventWheel; ev.WheelY = -1; break;
    case 6: ev.Kind = EventWheel; ev.WheelX = -1; break;
    case 7: ev.Kind = EventWheel; ev.WheelX = 1; break;
    default:
      ev.Kind = press ? EventButtonDown : EventButtonUp;
      ev.Button = b.detail == 1   ? ButtonLeft
                  : b.detail == 2 ? ButtonMiddle
                  : b.detail == 3 ? ButtonRight
                  : b.detail == 8 ? ButtonBack
                  : b.detail == 9 ? ButtonForward
                                  : ButtonNone;
  }
  return ev;
}

Event kindOnly(EventKind kind) {
  Event ev;
  ev.Kind = kind;
  return ev;
}

// Outside the window: only the capture's grab delivers a press there.
bool outside(const x11Window& xw, int16_t x, int16_t y) {
  return x < 0 || y < 0 || x >= xw.width || y >= xw.height;
}

}  // namespace

// Mod1 is taken as Alt and Mod4 as Super by convention; the server's modifier map is not consulted
// here.
Modifiers stateMods(uint32_t state) {
  Modifiers m = 0;
  if (state & XCB_MOD_MASK_SHIFT) m |= ModShift;
  if (state & XCB_MOD_MASK_CONTROL) m |= ModControl;
  if (state & XCB_MOD_MASK_1) m |= ModAlt;
  if (state & XCB_MOD_MASK_4) m |= ModSuper;
  if (state & XCB_MOD_MASK_LOCK) m |= ModCapsLock;
  return m;
}

// The core state mask has no bits for buttons 8 and 9, so back and forward show up in Button but
// not in this mask.
ButtonMask stateButtons(uint32_t state) {
  ButtonMask b = 0;
  if (state & XCB_BUTTON_MASK_1) b |= 1 << ButtonLeft;
  if (state & XCB_BUTTON_MASK_2) b |= 1 << ButtonMiddle;
  if (state & XCB_BUTTON_MASK_3) b |= 1 << ButtonRight;
  return b;
}

int x11Window::pump(int limit) {
  // A pop-up shares its owner's connection, so its events are taken by the owner's pump and routed
  // by window id.
  if (popup || dead) return 0;
  // Hold the display: a handler may close this window, which drops the connection.
  std::shared_ptr<x11Display> display = d;
  // The request is made for its round trip, not its answer: while waiting for the reply, xcb reads
  // everything the server sent before it into the local queue. The loop below can then poll that
  // queue without touching the socket.
  owned<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(display->conn, xcb_get_input_focus(display->conn), nullptr));
  if (display->broken()) {
    display->connectionLost();
    return 0;
  }
  int n = 0;
  while (n < limit) {
    owned<xcb_generic_event_t> ev(xcb_poll_for_queued_event(display->conn));
    if (!ev) break;
    ++n;
    // Response type 0 is an error reply, not an event; it counts toward the limit but is not
    // routed.
    if (ev->response_type != 0) display->handle(ev.get());
    // The handler may have closed the window or the connection may have broken, so both are
    // checked again after each event.
    if (closed() || display->broken()) break;
  }
  return n;
}

// Windows are found by id, and events for unknown ids are dropped. In the cases below emit comes
// last where it is called, because a handler may release the window and leave xw dangling.
void x11Display::handle(const xcb_generic_event_t* ev) {
  // Clears the top bit, which marks events sent by another client, so these are routed like the
  // server's own. keyEvent still reads the full byte to recognise its echoes.
  const uint8_t type = ev->response_type & 0x7F;
  if (type == XCB_MAPPING_NOTIFY) {
    const auto& m = *reinterpret_cast<const xcb_mapping_notify_event_t*>(ev);
    if (m.request == XCB_MAPPING_KEYBOARD || m.request == XCB_MAPPING_MODIFIER) {
      // Loaded into a fresh map first, so a failed request leaves the old map in use.
      x11Keymap fresh;
      if (!loadKeymap(conn, fresh)) keymap = std::move(fresh);
    }
    return;
  }
  if (type == XCB_SELECTION_NOTIFY) {
    selectionNotify(*reinterpret_cast<const xcb_selection_notify_event_t*>(ev));
    return;
  }

  switch (type) {
    case XCB_MOTION_NOTIFY: {
      const auto& m = *reinterpret_cast<const xcb_motion_notify_event_t*>(ev);
      if (x11Window* xw = find(m.event)) xw->emit(pointerEvent(EventMotion, m.event_x, m.event_y, m.state));
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto& b = *reinterpret_cast<const xcb_button_press_event_t*>(ev);
      x11Window* xw = find(b.event);
      if (xw == nullptr) return;
      const bool press = type == XCB_BUTTON_PRESS;
      // Each wheel notch is a press and a release; passing on both would scroll twice.
      if (!press && b.detail >= 4 && b.detail <= 7) return;
      // A click or wheel notch the capture caught on its way to another
      // window (the drag has ended, the grab is not yet released) is not
      // the editor's; a pop-up hears of them to close itself.
      if (press && !xw->popup && outside(*xw, b.event_x, b.event_y)) return;
      xw->emit(buttonEvent(b, press));
      return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      const auto& c = *reinterpret_cast<const xcb_enter_notify_event_t*>(ev);
      if (x11Window* xw = find(c.event)) {
        xw->emit(pointerEvent(type == XCB_ENTER_NOTIFY ? EventEnter : EventLeave, c.event_x, c.event_y, c.state));
      }
      return;
    }
    case XCB_EXPOSE: {
      const auto& e = *reinterpret_cast<const xcb_expose_event_t*>(ev);
      x11Window* xw = find(e.window);
      // The count tells how many expose events are still to follow; waiting for zero repaints once
      // for the whole series.
      if (xw == nullptr || e.count != 0) return;
      // With a complete frame at hand, all rows are sent again at once, without waiting for the
      // handler to present.
      if (xw->frameOK) {
        xw->put(0, xw->height);
        xcb_flush(conn);
      }
      xw->emit(kindOnly(EventExpose));
      return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto& k = *reinterpret_cast<const xcb_key_press_event_t*>(ev);
      if (x11Window* xw = find(k.event)) keyEvent(*xw, k, type == XCB_KEY_PRESS);
      return;
    }
    case XCB_FOCUS_IN: {
      const auto& f = *reinterpret_cast<const xcb_focus_in_event_t*>(ev);
      x11Window* xw = find(f.event);
      if (xw == nullptr) return;
      // Focus changes caused by grabs, moves to or from a child window, and focus that merely
      // follows the pointer are not real gains. Windows with an empty input mask do not report a
      // gain at all.
      if (xw->input != 0 && f.mode == XCB_NOTIFY_MODE_NORMAL && f.detail != XCB_NOTIFY_DETAIL_INFERIOR &&
          f.detail != XCB_NOTIFY_DETAIL_POINTER) {
        xw->emit(kindOnly(EventFocusIn));
      }
      return;
    }
    case XCB_FOCUS_OUT: {
      const auto& f = *reinterpret_cast<const xcb_focus_out_event_t*>(ev);
      x11Window* xw = find(f.event);
      if (xw == nullptr) return;
      // Mirrors the focus-in filter, except that a window with an empty input mask still reports a
      // loss of pointer focus.
      if (f.mode != XCB_NOTIFY_MODE_NORMAL || f.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          (xw->input != 0 && f.detail == XCB_NOTIFY_DETAIL_POINTER)) {
        return;
      }
      xw->emit(kindOnly(EventFocusOut));
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto& u = *reinterpret_cast<const xcb_unmap_notify_event_t*>(ev);
      x11Window* xw = find(u.window);
      if (xw == nullptr || xw->popup) return;
      // An unmapped window may not see the releases of keys still held, so the key state is
      // forgotten rather than left stuck down.
      keys.reset();
      xw->emit(kindOnly(EventFocusOut));
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& x = *reinterpret_cast<const xcb_destroy_notify_event_t*>(ev);
      x11Window* xw = find(x.window);
      if (xw == nullptr) return;
      if (!xw->popup) keys.reset();
      // Marked dead and removed from the map before the handler runs, so code called from it no
      // longer finds or uses the destroyed window.
      xw->dead = true;
      windows.erase(x.window);
      xw->emit(kindOnly(EventClose));
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& m = *reinterpret_cast<const xcb_client_message_event_t*>(ev);
      x11Window* xw = find(m.window);
      // The test for a zero atom keeps a message of type 0 from matching when _XEMBED is not
      // known.
      if (xw == nullptr || m.type != atoms.embed || atoms.embed == 0 || m.format != 32) return;
      switch (m.data.data32[1]) {
        // For this message the fourth word holds the embedder's window id.
        case xembedEmbeddedNotify: xw->embedder = m.data.data32[3]; return;
        case xembedWindowDeactivate:
        case xembedFocusOut: xw->emit(kindOnly(EventFocusOut)); return;
        case xembedFocusIn:
          if (xw->input != 0) xw->emit(kindOnly(EventFocusIn));
          return;
        default: return;
      }
    }
    default: return;
  }
}

}  // namespace pelmor::native
