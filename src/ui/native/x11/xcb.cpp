/*
 * Turns libxcb failures into core::Error values: checkRequest waits for one request's outcome and
 * hands any failure to requestError.
 */
#include "ui/native/x11/xcb.h"

#include "core/format.h"

namespace pelmor::native {

core::Error requestError(const char* what, const xcb_generic_error_t* err) {
  if (err == nullptr) return core::Error::WithText(core::Format("native: %s: connection lost", what));
  return core::Error::WithText(core::Format("native: %s: X error %d", what, int(err->error_code)));
}

core::Error checkRequest(xcb_connection_t* conn, xcb_void_cookie_t cookie, const char* what) {
  owned<xcb_generic_error_t> err(xcb_request_check(conn, cookie));
  if (err) return requestError(what, err.get());
  // xcb_request_check also returns null when the connection has broken, so a null error alone does
  // not prove success.
  if (xcb_connection_has_error(conn)) return requestError(what, nullptr);
  return {};
}

}  // namespace pelmor::native
