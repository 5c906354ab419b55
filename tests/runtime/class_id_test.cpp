/*
 * Checks the MD5 digest and the class ids derived from it. The digest is first held against known
 * results, since the id tests then use MD5 itself as their reference. An id is the digest of a
 * string with marks set in bytes 6 and 8, and the same string must give the same id each time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/class_id.h"
#include "runtime/md5.h"

namespace pelmor::runtime {
namespace {

std::string Hex(const uint8_t* b, size_t n) {
  std::string s;
  // Two hex digits and the terminating null.
  char buf[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", b[i]);
    s += buf;
  }
  return s;
}

TEST(MD5, MatchesTheRFC1321TestSuite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : suite) {
    const auto d = MD5(text);
    EXPECT_EQ(Hex(d.data(), d.size()), digest) << '"' << text << '"';
  }
}

TEST(ClassId, IsTheDigestWithVersionAndVariantMarks) {
  // MD5("abc") = 90015098 3cd24fb0 d6963f7d 28e17f72: byte 6 keeps 0x4f, byte 8 becomes 0x96.
  EXPECT_EQ(Hex(GenerateDeterministicUID("abc").bytes, 16), "900150983cd24fb096963f7d28e17f72");
  // For "a" the digest has 0xb6 in byte 6 and 0x31 in byte 8, so the id must hold 0x46 and 0xb1.
  // "abc" alone would not show a lacking version mark, as its byte 6 already starts with 4.
  for (const char* id : {"a", "com.example.plugin", "dev.pelmor.test", "x.y.z.w"}) {
    const vst3::Uid u = GenerateDeterministicUID(id);
    const auto d = MD5(id);
    EXPECT_EQ(u.bytes[6] & 0xF0, 0x40) << id;
    EXPECT_EQ(u.bytes[8] & 0xC0, 0x80) << id;
    EXPECT_EQ(u.bytes[6] & 0x0F, d[6] & 0x0F) << id;
    EXPECT_EQ(u.bytes[8] & 0x3F, d[8] & 0x3F) << id;
    for (int i : {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(u.bytes[i], d[i]) << id << " byte " << i;
    EXPECT_EQ(GenerateDeterministicUID(id), u) << "stable for " << id;
  }
}

}  // namespace
}  // namespace pelmor::runtime
