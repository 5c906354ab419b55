// The class id of a plug-in, derived from its stable ID string.
#pragma once

#include <string_view>

#include "vst3/types.h"

namespace pelmor::runtime {

// MD5 of the ID's bytes with version nibble 4 (byte 6) and variant bits 10
// (byte 8) set: the same ID always gives the same 16 bytes.
vst3::Uid GenerateDeterministicUID(std::string_view id);

}  // namespace pelmor::runtime
