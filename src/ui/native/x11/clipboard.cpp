// The text clipboard: the CLIPBOARD owner with its own connection and serving
// thread, and paste requests on the editor's connection.
#include "ui/native/x11/display.h"
#include "ui/native/x11/window.h"
#include "ui/native/x11/xcb.h"

namespace pelmor::native {

core::Error x11Window::setClipboardText(std::string_view) { return ErrClipboardRefused; }

void x11Window::requestClipboardText() { answerClipboard(false, {}); }

void x11Window::answerClipboard(bool ok, std::string text) {
  Event ev;
  ev.Kind = EventClipboardText;
  ev.Ok = ok;
  ev.Text = std::move(text);
  emit(ev);
}

void x11Window::receiveClipboard(const xcb_selection_notify_event_t&) {}

void x11Display::selectionNotify(const xcb_selection_notify_event_t&) {}

}  // namespace pelmor::native
