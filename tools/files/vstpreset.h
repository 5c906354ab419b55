// VST3 preset files (.vstpreset), the format DAWs list in their preset
// menus. Little-endian throughout: the header ("VST3", version 1 as int32,
// the class id as 32 ASCII hex digits, the int64 offset of the chunk list),
// the chunks' bytes, then the list ("List", an int32 entry count and per
// entry a 4-byte chunk id, an int64 offset and an int64 size).
#pragma once

#include <string>
#include <string_view>

#include "vst3/types.h"

namespace pelmor::files {

inline constexpr std::string_view kVstPresetSuffix = ".vstpreset";

// A preset of class `cid` holding the component state as chunk "Comp" and
// the controller state as chunk "Cont".
std::string VstPreset(const vst3::Uid& cid, std::string_view component, std::string_view controller);

// The user preset folder of a class on Linux:
// HOME/.vst3/presets/VENDOR/CLASS.
std::string VstPresetFolder(const std::string& home, const std::string& vendor, const std::string& className);

}  // namespace pelmor::files
