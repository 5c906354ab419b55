// Small helpers over libxcb: owned replies and X errors as values.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "core/error.h"

namespace pelmor::native {

struct freeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// A reply, event or error that libxcb allocated.
template <class T>
using owned = std::unique_ptr<T, freeDeleter>;

// "native: <what>: X error <code>" for a failed request (or a lost connection
// when `err` is null).
core::Error requestError(const char* what, const xcb_generic_error_t* err);

// The result of a checked request: empty on success.
core::Error checkRequest(xcb_connection_t* conn, xcb_void_cookie_t cookie, const char* what);

}  // namespace pelmor::native
