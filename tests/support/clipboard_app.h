// Another application on a test's X server, on a connection of its own,
// taking part in the CLIPBOARD selection the way desktop programs do: it
// takes the clipboard with a text and answers requests for it, or asks the
// clipboard's owner for its text.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/xvfb.h"

namespace pelmor::testing {

// Answers `req` from `owner` as a selection owner does: `bytes` of `type`
// into the requestor's property and a SelectionNotify naming it, or (type
// 0, or no property asked for) a refusal.
void AnswerSelection(XClient& owner, const xcb_selection_request_event_t& req, xcb_atom_t type,
                     std::string_view bytes);

class ClipboardApp {
 public:
  // Null when the display cannot be reached.
  static std::unique_ptr<ClipboardApp> Connect(const std::string& display);

  // Takes the CLIPBOARD, offering `text` as UTF8_STRING.
  void Own(std::string text);
  // Answers the next request for the clipboard (UTF8_STRING with the
  // text, anything else refused); waits for it at most `timeoutMs`. The
  // answer is the target asked for, or 0 when no request came.
  xcb_atom_t ServeOne(int timeoutMs = 5000);
  // The clipboard's text as UTF8_STRING from its owner, waiting at most
  // `timeoutMs` for the answer; empty when refused or unanswered.
  std::optional<std::string> Request(int timeoutMs = 5000);

 private:
  explicit ClipboardApp(std::unique_ptr<XClient> client);

  std::unique_ptr<XClient> client_;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0, utf8_ = 0, property_ = 0;
  std::string text_;
};

}  // namespace pelmor::testing
