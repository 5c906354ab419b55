// A registry of eleven parameters (IDs 0..10) and helpers to build and
// inspect state blobs byte by byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/param/builder.h"
#include "framework/param/registry.h"

namespace pelmor::state::testing {

// Defaults step by 5, from 0 for ID 0 to 50 for ID 10, so no two parameters share one. If Add
// reports an error the caller gets null.
inline std::unique_ptr<param::Registry> ElevenParameters() {
  auto r = std::make_unique<param::Registry>();
  std::vector<std::unique_ptr<param::Parameter>> ps;
  for (uint32_t id = 0; id <= 10; ++id) {
    ps.push_back(param::New(id, "p" + std::to_string(id)).Range(0, 100).Default(id * 5.0).TryBuild().first);
  }
  if (r->Add(std::move(ps))) return nullptr;
  return r;
}

// The stored values' bit patterns, in registry order.
inline std::vector<uint64_t> Snapshot(const param::Registry& r) {
  // Comparing bits instead of doubles tells 0.0 from -0.0 and lets an unchanged NaN equal itself.
  std::vector<uint64_t> out;
  for (const param::Parameter* p : r.All()) out.push_back(std::bit_cast<uint64_t>(p->GetNormalized()));
  return out;
}

// Appends little-endian fields.
struct Blob {
  std::vector<uint8_t> bytes;
  Blob& Raw(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  template <class T>
  Blob& LE(T v) {
    // T may be at most eight bytes wide, the size of u. The low byte goes out first: U32(258)
    // appends 2, 1, 0, 0.
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof v);
    for (size_t i = 0; i < sizeof v; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  Blob& U32(uint32_t v) { return LE(v); }
  Blob& I32(int32_t v) { return LE(v); }
  Blob& U64(uint64_t v) { return LE(v); }
  Blob& F64(double v) { return LE(v); }
  Blob& Record(uint32_t id, double v) { return U32(id).F64(v); }
  // Fourteen bytes: six letters, then four each for version and count. The count is signed and not
  // checked against the records that follow, so a test can claim too many or a negative number.
  Blob& Header(uint32_t version, int32_t count) { return Raw("PELMOR").U32(version).I32(count); }
};

template <class T>
T ReadLE(const std::vector<uint8_t>& b, size_t off) {
  uint64_t u = 0;
  // at() throws std::out_of_range when the field runs past the end of the blob.
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(b.at(off + i)) << (8 * i);
  T v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

}  // namespace pelmor::state::testing
