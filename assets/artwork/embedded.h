// The crosstalk editor's artwork as embedded files: the plate is a
// 1932 × 814 JPEG; the knob (342 × 356), master knob (626 × 646) and the
// switch pictures (444 × 212 each) are RGBA PNGs.
#pragma once

#include <cstdint>
#include <span>

namespace auralind::pictures {

std::span<const std::uint8_t> Plate();
std::span<const std::uint8_t> Knob();
std::span<const std::uint8_t> Master();
std::span<const std::uint8_t> SwitchOff();
std::span<const std::uint8_t> SwitchOn();

}  // namespace auralind::pictures
