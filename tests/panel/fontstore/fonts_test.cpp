/*
 * Pins the embedded font data to exact files by size, SHA-256 digest and leading bytes, so a
 * truncated or swapped font fails by name.
 */
#include "panel/fontstore/fonts.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace pelmor::fontstore {
namespace {

// Returns lower-case hex, high nibble first: byte 0x8d becomes "8d", and the 32 digest bytes
// become 64 characters.
std::string sha256(std::span<const uint8_t> data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr), 1);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// Debian's build of Liberation 2.1.5 (fonts-liberation2 2.1.5-1).
TEST(EmbeddedFonts, AreTheLiberationSans215FilesWhole) {
  struct Case {
    const char* name;
    std::span<const uint8_t> data;
    size_t size;
    const char* digest;
  };
  const Case cases[] = {
      {"regular", LiberationSansRegular(), 410712,
       "8d91388f1d3604b3b8ae0e3ee2d140e50cd6122f9214514f4aca772540a4076d"},
      {"bold", LiberationSansBold(), 414456, "ba0e0dc3f7aca5b0afbc31e800531ee43be3aa79ae35b2ef1f6470a9547765c4"},
  };
  for (const Case& c : cases) {
    // Fatal on purpose: the header check below reads four bytes, which a shorter span might not
    // have.
    ASSERT_EQ(c.data.size(), c.size) << c.name;
    EXPECT_EQ(sha256(c.data), c.digest) << c.name;
    // TrueType outlines: sfnt version 1.0.
    EXPECT_EQ(std::vector<uint8_t>(c.data.begin(), c.data.begin() + 4), (std::vector<uint8_t>{0, 1, 0, 0})) << c.name;
  }
}

}  // namespace
}  // namespace pelmor::fontstore
