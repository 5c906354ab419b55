// The runtime's small error vocabulary: numeric codes with fixed texts.
#pragma once

#include <string_view>

#include "core/error.h"

namespace pelmor::vst3 {

inline constexpr core::ErrorKind ErrNotImplemented{"not implemented", -1};
inline constexpr core::ErrorKind ErrInvalidArgument{"invalid argument", -2};
inline constexpr core::ErrorKind ErrNilStream{"nil stream", -3};
inline constexpr core::ErrorKind ErrShortRead{"short read", -4};
inline constexpr core::ErrorKind ErrInvalidLength{"invalid length", -5};
inline constexpr core::ErrorKind ErrStreamFailure{"stream failure", -6};
inline constexpr core::ErrorKind ErrShortWrite{"short write", -7};

// The fixed text of a code; "unknown error" for any code not listed above.
std::string_view ErrorText(int code);

}  // namespace pelmor::vst3
