/*
 * Wraps the start and end symbols of each embedded font as a span, without copying any bytes.
 */
#include "panel/fontstore/fonts.h"

#include "panel/fontstore/embedded.h"

namespace pelmor::fontstore {

std::span<const uint8_t> LiberationSansRegular() { return Embedded(pelmor_font_regular, pelmor_font_regular_end); }

std::span<const uint8_t> LiberationSansBold() { return Embedded(pelmor_font_bold, pelmor_font_bold_end); }

}  // namespace pelmor::fontstore
