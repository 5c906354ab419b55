// Sentinel errors of the parameter model and registry.
#pragma once

#include "core/error.h"

namespace pelmor::param {

// Covers non-finite defaults, bad logarithmic factors and malformed number texts.
inline constexpr core::ErrorKind ErrInvalidNumber{"invalid number"};
inline constexpr core::ErrorKind ErrUnknownOption{"unknown option"};
inline constexpr core::ErrorKind ErrMissingName{"parameter name must not be empty"};
// Also reported when a logarithmic range has an infinite span.
inline constexpr core::ErrorKind ErrInvalidRange{"parameter max must be greater than min"};
// Covers negative counts, counts that don't match the range, and steps combined with logarithmic
// mapping.
inline constexpr core::ErrorKind ErrInvalidStepCount{"invalid step count"};
inline constexpr core::ErrorKind ErrNoOptions{"choice parameter requires at least one option"};
inline constexpr core::ErrorKind ErrDuplicateID{"parameter ID already registered"};

}  // namespace pelmor::param
