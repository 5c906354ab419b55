// The embedded font files: Liberation Sans Regular and Bold, version 2.1.5,
// TrueType, embedded whole at build time.
#pragma once

#include <cstdint>
#include <span>

namespace pelmor::fontstore {

std::span<const uint8_t> LiberationSansRegular();
std::span<const uint8_t> LiberationSansBold();

}  // namespace pelmor::fontstore
