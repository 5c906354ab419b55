// The saved component state: every parameter's normalised value and an
// optional block of the processor's own data.
//
// Layout, little-endian: "PELMOR", version u32 (2; 1 is read too), count
// i32, count x (id u32, value f64), custom marker u32 (0 none, else 1), in
// version 2 the custom length u64 (at most 64 MiB), then the custom bytes
// (in version 1 they run to the end of the stream).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "framework/param/registry.h"
#include "framework/state/stream.h"

namespace pelmor::state {

inline constexpr core::ErrorKind ErrNilRegistry{"state manager requires a parameter registry"};
inline constexpr core::ErrorKind ErrInvalidFormat{"invalid state format"};
inline constexpr core::ErrorKind ErrUnsupportedVersion{"unsupported state version"};
inline constexpr core::ErrorKind ErrNoCustomLoader{
    "state contains custom data but no custom load function is registered"};

inline constexpr std::string_view kMagic = "PELMOR";
inline constexpr uint32_t kVersion = 2;
inline constexpr uint64_t kMaxCustomLength = 67108864;  // 64 MiB

using CustomSaveFunc = std::function<core::Error(Writer&)>;
using CustomLoadFunc = std::function<core::Error(Reader&)>;

class Manager {
 public:
  explicit Manager(const param::Registry* registry) : registry_(registry) {}

  void SetCustomSaveFunc(CustomSaveFunc f) { customSave_ = std::move(f); }
  void SetCustomLoadFunc(CustomLoadFunc f) { customLoad_ = std::move(f); }

  // Writes the state; on error the stream holds a partial state to discard.
  core::Error Save(Writer& w) const;
  // Reads a state. Parameters change only when the whole state (custom data
  // included) was read without error; the custom load function runs last,
  // on the complete custom block, so a state that fails before it never
  // reaches it. ErrNoCustomLoader means the parameters were restored and the
  // custom data skipped. Nothing is allocated up front from a count or
  // length read from the stream.
  core::Error Load(Reader& r) const;

  // Save into a new byte string, and Load from one.
  core::Result<std::vector<uint8_t>> SaveBytes() const;
  core::Error LoadBytes(std::span<const uint8_t> data) const;

 private:
  const param::Registry* registry_;
  CustomSaveFunc customSave_;
  CustomLoadFunc customLoad_;
};

inline Manager NewManager(const param::Registry* registry) { return Manager(registry); }

}  // namespace pelmor::state
