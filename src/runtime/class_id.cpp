/*
 * Hashes the ID and then overwrites six bits of the digest in place.
 */
#include "runtime/class_id.h"

#include "runtime/md5.h"

namespace pelmor::runtime {

vst3::Uid GenerateDeterministicUID(std::string_view id) {
  const std::array<uint8_t, 16> d = MD5(id);
  vst3::Uid u{};
  for (size_t i = 0; i < d.size(); ++i) u.bytes[i] = d[i];
  // A digest byte 0xFF becomes 0x4F here and 0xBF at byte 8.
  u.bytes[6] = static_cast<uint8_t>((u.bytes[6] & 0x0F) | 0x40);
  u.bytes[8] = static_cast<uint8_t>((u.bytes[8] & 0x3F) | 0x80);
  return u;
}

}  // namespace pelmor::runtime
