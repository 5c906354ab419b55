// The length check shared by the kernel implementations.
#pragma once

#include <cstddef>
#include <string>

#include "core/error.h"
#include "core/fatal.h"

namespace pelmor::dsp::vecmath {

inline constexpr core::ErrorKind ErrLengthMismatch{"vecmath: slice length mismatch"};

[[noreturn]] inline void lengthMismatch() { core::Fatal(std::string(ErrLengthMismatch.text)); }

template <class... Sizes>
inline void requireLength(size_t n, Sizes... others) {
  if (((static_cast<size_t>(others) != n) || ...)) lengthMismatch();
}

}  // namespace pelmor::dsp::vecmath
