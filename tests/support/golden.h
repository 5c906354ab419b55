// Pictures in tests: PNG and JPEG encoding, and whole pictures compared byte
// for byte with golden PNGs. Run with RASTER_UPDATE_GOLDEN=1 to write the
// current pictures as the new goldens (the test is then skipped).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelmor::testing {

// RGBA pixels in rows of 4 x width bytes.
std::vector<uint8_t> EncodePNG(int width, int height, std::span<const uint8_t> rgba);
std::vector<uint8_t> EncodeJPEG(int width, int height, std::span<const uint8_t> rgba, int quality = 95);

// Compares the picture with dir/name.png; on a difference the picture is
// written next to the test's temporary files and the failure names it.
void ExpectMatchesGolden(const std::string& dir, const std::string& name, int width, int height,
                         std::span<const uint8_t> rgba);

}  // namespace pelmor::testing
