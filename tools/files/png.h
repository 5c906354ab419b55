// PNG pictures, written atomically like every other output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/error.h"

namespace pelmor::files {

// `rgba` (R, G, B, A rows of 4 × width bytes) encoded as an RGBA PNG; none
// for an empty or short picture or when encoding fails.
std::optional<std::string> EncodePNG(std::span<const uint8_t> rgba, int width, int height);

// Writes `rgba` (R, G, B, A rows of 4 × width bytes) as an RGBA PNG.
core::Error WritePNG(const std::string& path, std::span<const uint8_t> rgba, int width, int height);

}  // namespace pelmor::files
