// A user-facing error: its own complete text, still testing as `kind`.
#pragma once

#include <string>
#include <utility>

#include "core/error.h"
#include "core/format.h"

namespace pelmor::tools {

template <class... A>
core::Error Fail(const core::ErrorKind& kind, std::string_view fmt, const A&... args) {
  return core::Error::WithText(core::Format(fmt, args...), {}, &kind);
}

}  // namespace pelmor::tools
