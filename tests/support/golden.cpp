/*
 * Encodes RGBA pictures with stb and checks rendered ones against stored PNGs, or rewrites those
 * PNGs when the environment asks for it. The stb implementations are compiled here: the macros
 * must precede the includes, and no other source in the same binary may define them. Only the PNG
 * decoder is built in, so JPEGs can be written but not loaded.
 */
#include "support/golden.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace pelmor::testing {
namespace {

// Only the exact value "1" counts; "true" or an empty value still compares.
bool updating() {
  const char* v = std::getenv("RASTER_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// Appends, because stb may deliver the encoded bytes in several pieces.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

void writePNG(const std::string& path, int w, int h, std::span<const uint8_t> px) {
  ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4), 0) << path;
}

}  // namespace

std::vector<uint8_t> EncodePNG(int width, int height, std::span<const uint8_t> rgba) {
  std::vector<uint8_t> out;
  EXPECT_NE(stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4), 0);
  return out;
}

std::vector<uint8_t> EncodeJPEG(int width, int height, std::span<const uint8_t> rgba, int quality) {
  std::vector<uint8_t> out;
  EXPECT_NE(stbi_write_jpg_to_func(append, &out, width, height, 4, rgba.data(), quality), 0);
  return out;
}

void ExpectMatchesGolden(const std::string& dir, const std::string& name, int width, int height,
                         std::span<const uint8_t> px) {
  ASSERT_EQ(px.size(), size_t(width) * size_t(height) * 4) << name;
  const std::string path = dir + "/" + name + ".png";
  if (updating()) {
    writePNG(path, width, height, px);
    // This returns from the function only, so a test with several pictures goes on to write the
    // others.
    GTEST_SKIP() << "wrote " << path;
  }
  int gw = 0, gh = 0, channels = 0;
  // The final 4 forces RGBA whatever the file holds.
  stbi_uc* golden = stbi_load(path.c_str(), &gw, &gh, &channels, 4);
  ASSERT_NE(golden, nullptr) << "missing " << path << "; run with RASTER_UPDATE_GOLDEN=1";
  std::vector<uint8_t> want(golden, golden + size_t(gw) * size_t(gh) * 4);
  stbi_image_free(golden);
  // With equal dimensions both buffers have the same length, which keeps want[i] in range below.
  ASSERT_EQ(gw, width) << name;
  ASSERT_EQ(gh, height) << name;
  size_t diffs = 0;
  size_t first = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    // diffs++ runs only on a mismatch, so first keeps the earliest one.
    if (px[i] != want[i] && diffs++ == 0) first = i;
  }
  if (diffs > 0) {
    const std::string actual = ::testing::TempDir() + name + ".actual.png";
    writePNG(actual, width, height, px);
    // Byte 57 in a picture 10 wide is pixel 14, reported as (4, 1).
    ADD_FAILURE() << name << ": " << diffs << " bytes differ, first at pixel (" << (first / 4) % size_t(width)
                  << ", " << (first / 4) / size_t(width) << "); picture written to " << actual;
  }
}

}  // namespace pelmor::testing
