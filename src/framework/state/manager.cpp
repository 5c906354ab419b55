/*
 * Turns the registry's parameters and an optional custom block into one byte stream and back. Save
 * writes the fields in sequence and Load reads them in the same sequence, both through the
 * little-endian helpers at the top, so a change to the layout on one side needs its counterpart on
 * the other. Load holds what it reads in local storage and touches the parameters last. Errors
 * from the stream come back wrapped with the step that failed.
 */
#include "framework/state/manager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "core/format.h"
#include "vst3/error_codes.h"

namespace pelmor::state {
namespace {

// Shifting an unsigned copy, lowest byte first, makes the result independent of the machine's byte
// order: the uint32_t 0x01020304 becomes 04 03 02 01.
template <class T>
void PutLE(std::span<uint8_t> out, T v) {
  using U = std::make_unsigned_t<T>;
  const U u = static_cast<U>(v);
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

template <class T>
T GetLE(std::span<const uint8_t> in) {
  using U = std::make_unsigned_t<T>;
  U u = 0;
  // The byte is widened to U before the shift; as a promoted int it could not be shifted by the 32
  // to 56 bits that the upper half of a 64-bit value needs.
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
  return static_cast<T>(u);
}

template <class T>
core::Error WriteLE(Writer& w, T v) {
  std::array<uint8_t, sizeof(T)> b;
  PutLE<T>(b, v);
  return WriteAll(w, b);
}

// v is assigned only after all its bytes have arrived, so a failed read leaves the caller's value
// as it was.
template <class T>
core::Error ReadLE(Reader& r, T& v) {
  std::array<uint8_t, sizeof(T)> b;
  if (core::Error err = ReadFull(r, b)) return err;
  v = GetLE<T>(b);
  return {};
}

// The double travels as its raw bit pattern, so no precision is lost on the way through the
// stream.
core::Error WriteF64(Writer& w, double v) { return WriteLE<uint64_t>(w, std::bit_cast<uint64_t>(v)); }

core::Error ReadF64(Reader& r, double& v) {
  uint64_t bits = 0;
  if (core::Error err = ReadLE<uint64_t>(r, bits)) return err;
  v = std::bit_cast<double>(bits);
  return {};
}

// The custom block: exactly `length` bytes (exact), or the rest of the
// stream up to `length` - 1 bytes. The buffer grows with the bytes actually
// read, never with the length claimed by the stream.
core::Result<std::vector<uint8_t>> ReadCustom(Reader& r, uint64_t length, bool exact) {
  std::vector<uint8_t> data;
  for (;;) {
    const uint64_t left = length - data.size();
    if (left == 0) break;
    const size_t before = data.size();
    // Asks for 4096 bytes at first, then for as much as is already held, so the buffer goes 4096,
    // 8192, 16384 and so on, up to length. A stream that claims 64 MiB but holds 100 bytes costs a
    // single 4096-byte step.
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(left, std::max<size_t>(4096, before)));
    data.resize(before + chunk);
    core::Result<size_t> got = ReadAtMost(r, std::span(data).subspan(before));
    if (!got.Ok()) return core::Errorf("read custom state: %w", got.Err());
    // Cuts off the part of the chunk that the stream did not fill. A partly filled chunk means the
    // stream has ended.
    data.resize(before + *got);
    if (*got < chunk) break;
  }
  if (exact && data.size() < length) return core::Errorf("read custom state: %w", core::Error(vst3::ErrShortRead));
  // Without an exact length the caller passes the limit plus one. Reaching it proves at least one
  // byte too many, while data of exactly the limit stops one short and passes.
  if (!exact && data.size() >= length) {
    return core::Errorf("%w: custom state exceeds limit %d", core::Error(ErrInvalidFormat), length - 1);
  }
  return data;
}

}  // namespace

core::Error Manager::Save(Writer& w) const {
  if (!registry_) return ErrNilRegistry;
  const std::vector<param::Parameter*> params = registry_->All();

  const auto magic = std::as_bytes(std::span(kMagic.data(), kMagic.size()));
  if (core::Error err = WriteAll(w, {reinterpret_cast<const uint8_t*>(magic.data()), magic.size()})) {
    return core::Errorf("write state header: %w", err);
  }
  if (core::Error err = WriteLE<uint32_t>(w, kVersion)) return core::Errorf("write state version: %w", err);
  // The count field is a signed 32-bit integer, so a larger number would not survive the cast
  // below.
  if (params.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return core::Errorf("%w: %d parameters exceed the format limit", core::Error(ErrInvalidFormat), params.size());
  }
  if (core::Error err = WriteLE<int32_t>(w, static_cast<int32_t>(params.size()))) {
    return core::Errorf("write parameter count: %w", err);
  }
  for (const auto& p : params) {
    if (core::Error err = WriteLE<uint32_t>(w, p->ID)) return core::Errorf("write parameter %d id: %w", p->ID, err);
    if (core::Error err = WriteF64(w, p->GetNormalized())) {
      return core::Errorf("write parameter %d value: %w", p->ID, err);
    }
  }

  if (!customSave_) {
    if (core::Error err = WriteLE<uint32_t>(w, 0)) return core::Errorf("write custom state marker: %w", err);
    return {};
  }
  // The custom data goes to memory first because its length has to precede it in the stream. The
  // marker follows only once the save function has succeeded.
  BytesWriter custom;
  if (core::Error err = customSave_(custom)) return core::Errorf("save custom state: %w", err);
  if (core::Error err = WriteLE<uint32_t>(w, 1)) return core::Errorf("write custom state marker: %w", err);
  if (core::Error err = WriteLE<uint64_t>(w, custom.Bytes().size())) {
    return core::Errorf("write custom state length: %w", err);
  }
  if (core::Error err = WriteAll(w, custom.Bytes())) return core::Errorf("write custom state: %w", err);
  return {};
}

core::Error Manager::Load(Reader& r) const {
  if (!registry_) return ErrNilRegistry;

  std::array<uint8_t, kMagic.size()> magic;
  if (core::Error err = ReadFull(r, magic)) return core::Errorf("read state header: %w", err);
  if (std::memcmp(magic.data(), kMagic.data(), kMagic.size()) != 0) {
    return core::Errorf("%w: bad magic header", core::Error(ErrInvalidFormat));
  }
  uint32_t version = 0;
  if (core::Error err = ReadLE<uint32_t>(r, version)) return core::Errorf("read state version: %w", err);
  if (version == 0 || version > kVersion) {
    return core::Errorf("%w: %d (supported: 1..%d)", core::Error(ErrUnsupportedVersion), version, kVersion);
  }
  int32_t count = 0;
  if (core::Error err = ReadLE<int32_t>(r, count)) return core::Errorf("read parameter count: %w", err);
  if (count < 0) return core::Errorf("%w: negative parameter count %d", core::Error(ErrInvalidFormat), count);

  // Kept records grow only with records actually read, never with the count.
  std::vector<std::pair<param::Parameter*, double>> kept;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    double value = 0;
    if (core::Error err = ReadLE<uint32_t>(r, id)) return core::Errorf("read parameter id: %w", err);
    if (core::Error err = ReadF64(r, value)) return core::Errorf("read parameter %d value: %w", id, err);
    // Records with an id the registry does not know are read but not kept, so they do not make the
    // load fail. If an id occurs twice, both records are kept and the later value wins.
    if (param::Parameter* p = registry_->Get(id)) kept.emplace_back(p, value);
  }

  uint32_t marker = 0;
  if (core::Error err = ReadLE<uint32_t>(r, marker)) return core::Errorf("read custom state marker: %w", err);
  // Carries ErrNoCustomLoader past the parameter update at the end; the other failures return at
  // once.
  core::Error result;
  if (marker != 0) {
    uint64_t length = kMaxCustomLength + 1;  // version 1: the rest of the stream, within the limit
    if (version >= 2) {
      if (core::Error err = ReadLE<uint64_t>(r, length)) return core::Errorf("read custom state length: %w", err);
      if (length > kMaxCustomLength) {
        return core::Errorf("%w: custom state length %d exceeds limit %d", core::Error(ErrInvalidFormat), length,
                            kMaxCustomLength);
      }
    }
    if (!customLoad_) {
      // The block is consumed even though nobody wants it, so a version 2 block that is cut short
      // still fails here, before a parameter changes.
      core::Error err = version >= 2 ? Discard(r, length) : DiscardAll(r);
      if (err) return core::Errorf("skip custom state: %w", err);
      result = ErrNoCustomLoader;
    } else {
      // The whole custom block is read before the loader runs, so that the
      // loader is the last step that can fail: a state that fails anywhere
      // changes neither the parameters nor the processor's own data.
      core::Result<std::vector<uint8_t>> data = ReadCustom(r, length, version >= 2);
      if (!data.Ok()) return data.Err();
      // The loader gets a reader over this block alone and so cannot run past it into the stream.
      // Bytes it leaves unread are not treated as an error.
      BytesReader custom(*data);
      if (core::Error err = customLoad_(custom)) return core::Errorf("load custom state: %w", err);
    }
  }

  // This runs after the custom loader, so a parameter the loader has set itself ends up with the
  // stored value if the state holds one.
  for (const auto& [p, value] : kept) p->SetNormalized(value);
  return result;
}

core::Result<std::vector<uint8_t>> Manager::SaveBytes() const {
  BytesWriter w;
  // On error the partial bytes vanish with the local writer, so the caller gets a complete state
  // or none.
  if (core::Error err = Save(w)) return err;
  return w.Take();
}

core::Error Manager::LoadBytes(std::span<const uint8_t> data) const {
  BytesReader r(data);
  return Load(r);
}

}  // namespace pelmor::state
