/*
 * Plays both sides of an X selection transfer over a single client connection and window. As
 * owner, it stores a text, claims the selection, then waits for one request at a time and answers
 * it. As requestor, it asks for a conversion into a property of its window, waits for the
 * notification and reads the property. Own comes before ServeOne, which answers with the stored
 * text.
 */
#include "support/clipboard_app.h"

#include <cstdlib>
#include <cstring>

namespace pelmor::testing {
namespace {

// The top bit marks events sent by another client. A SelectionNotify from an owner arrives as 159
// (128 + 31) and would not match 31 unmasked.
uint8_t kind(const xcb_generic_event_t* e) { return e->response_type & 0x7F; }

}  // namespace

std::unique_ptr<ClipboardApp> ClipboardApp::Connect(const std::string& display) {
  std::unique_ptr<XClient> client = XClient::Connect(display);
  if (client == nullptr) return nullptr;
  return std::unique_ptr<ClipboardApp>(new ClipboardApp(std::move(client)));
}

ClipboardApp::ClipboardApp(std::unique_ptr<XClient> client) : client_(std::move(client)) {
  window_ = client_->CreateInputOnly(1, 1);
  clipboard_ = client_->Atom("CLIPBOARD");
  utf8_ = client_->Atom("UTF8_STRING");
  property_ = client_->Atom("CLIPBOARD_APP_DATA");
}

void AnswerSelection(XClient& owner, const xcb_selection_request_event_t& req, xcb_atom_t type,
                     std::string_view bytes) {
  xcb_selection_notify_event_t note;
  std::memset(&note, 0, sizeof note);
  note.response_type = XCB_SELECTION_NOTIFY;
  note.time = req.time;
  note.requestor = req.requestor;
  note.selection = req.selection;
  note.target = req.target;
  // None tells the requestor it was refused; it stays unless data is written below.
  note.property = XCB_NONE;
  if (type != 0 && req.property != XCB_NONE) {
    // The data goes out before the notification, because the requestor reads the property as soon
    // as it is notified.
    xcb_change_property(owner.Conn(), XCB_PROP_MODE_REPLACE, req.requestor, req.property, type, 8,
                        uint32_t(bytes.size()), bytes.data());
    note.property = req.property;
  }
  owner.SendEvent(req.requestor, note, 0);
}

void ClipboardApp::Own(std::string text) {
  text_ = std::move(text);
  xcb_set_selection_owner(client_->Conn(), window_, clipboard_, XCB_CURRENT_TIME);
  client_->Sync();
}

xcb_atom_t ClipboardApp::ServeOne(int timeoutMs) {
  auto ev = client_->WaitEvent([](xcb_generic_event_t* e) { return kind(e) == XCB_SELECTION_REQUEST; }, timeoutMs);
  if (!ev) return 0;
  const auto req = *reinterpret_cast<const xcb_selection_request_event_t*>(ev.get());
  AnswerSelection(*client_, req, req.target == utf8_ ? utf8_ : 0, text_);
  client_->Sync();
  // The target is returned even when it was refused, so a caller can tell a refusal from a
  // timeout.
  return req.target;
}

std::optional<std::string> ClipboardApp::Request(int timeoutMs) {
  xcb_connection_t* c = client_->Conn();
  xcb_convert_selection(c, window_, clipboard_, utf8_, property_, XCB_CURRENT_TIME);
  auto ev = client_->WaitEvent([](xcb_generic_event_t* e) { return kind(e) == XCB_SELECTION_NOTIFY; }, timeoutMs);
  // Timeout and refusal both give nullopt, whereas an empty clipboard text gives an empty string.
  if (!ev || reinterpret_cast<const xcb_selection_notify_event_t*>(ev.get())->property == XCB_NONE) return {};
  // The 1 asks the server to delete the property once it is read to its end. The length counts
  // 32-bit units, so at most 4 MiB are fetched.
  xcb_get_property_reply_t* p =
      xcb_get_property_reply(c, xcb_get_property(c, 1, window_, property_, utf8_, 0, 1 << 20), nullptr);
  if (p == nullptr) return {};
  std::string text(static_cast<const char*>(xcb_get_property_value(p)), size_t(xcb_get_property_value_length(p)));
  free(p);
  return text;
}

}  // namespace pelmor::testing
