// The byte ranges that the font asset rule assembles into the library.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
extern const uint8_t pelmor_font_regular[], pelmor_font_regular_end[];
extern const uint8_t pelmor_font_bold[], pelmor_font_bold_end[];
extern const uint8_t pelmor_font_manifest[], pelmor_font_manifest_end[];
}

namespace pelmor::fontstore {

inline std::span<const uint8_t> Embedded(const uint8_t* begin, const uint8_t* end) {
  return {begin, size_t(end - begin)};
}

}  // namespace pelmor::fontstore
