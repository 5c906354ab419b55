// Sentinel errors of the bus configuration.
#pragma once

#include "core/error.h"

namespace pelmor::bus {

// SetBusActive appends the media type, direction and index after a colon.
inline constexpr core::ErrorKind ErrBusNotFound{"bus not found"};
inline constexpr core::ErrorKind ErrNoMainOutputBus{
    "configuration must have at least one main output bus (audio or event)"};
// The count and bus name follow directly, as in: invalid channel count 0 for bus "Side".
inline constexpr core::ErrorKind ErrInvalidChannelCount{"invalid channel count"};
inline constexpr core::ErrorKind ErrChannelCountTooHigh{"channel count exceeds maximum"};

}  // namespace pelmor::bus
