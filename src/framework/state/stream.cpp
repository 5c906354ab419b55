/*
 * Moves bytes between the abstract Reader and Writer and callers that need exact lengths. The
 * reading helpers go through ReadChecked and take zero bytes without an error as the end of the
 * stream; ReadFull adds a length check on top of ReadAtMost.
 */
#include "framework/state/stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/format.h"
#include "vst3/error_codes.h"

namespace pelmor::state {
namespace {

// One read, refusing a reader that claims more than it was given room for.
IOResult ReadChecked(Reader& r, std::span<uint8_t> dst) {
  IOResult res = r.Read(dst);
  // Callers advance an offset by n or subtract it from a remaining count, so an oversized n would
  // leave the buffer or wrap around.
  if (res.n > dst.size()) {
    return {0, core::Errorf("read reported %d bytes for %d: %w", res.n, dst.size(), core::Error(vst3::ErrInvalidLength))};
  }
  return res;
}

}  // namespace

core::Result<size_t> ReadAtMost(Reader& r, std::span<uint8_t> dst) {
  size_t got = 0;
  while (got < dst.size()) {
    IOResult res = ReadChecked(r, dst.subspan(got));
    // A partial read does not end the loop: for 10 bytes, reads of 4 and 6 fill dst, while 4 and
    // then 0 return 4.
    got += res.n;
    if (res.err) return res.err;
    if (res.n == 0) break;
  }
  return got;
}

core::Error ReadFull(Reader& r, std::span<uint8_t> dst) {
  core::Result<size_t> got = ReadAtMost(r, dst);
  if (!got.Ok()) return got.Err();
  if (*got < dst.size()) return vst3::ErrShortRead;
  return {};
}

core::Error WriteAll(Writer& w, std::span<const uint8_t> src) {
  IOResult res = w.Write(src);
  if (res.err) return res.err;
  if (res.n < src.size()) return vst3::ErrShortWrite;
  return {};
}

core::Error Discard(Reader& r, uint64_t n) {
  std::array<uint8_t, 4096> scratch;
  while (n > 0) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(n, scratch.size()));
    IOResult res = ReadChecked(r, std::span(scratch.data(), chunk));
    if (res.err) return res.err;
    if (res.n == 0) return vst3::ErrShortRead;
    n -= res.n;
  }
  return {};
}

core::Error DiscardAll(Reader& r) {
  std::array<uint8_t, 4096> scratch;
  for (;;) {
    IOResult res = ReadChecked(r, scratch);
    if (res.err) return res.err;
    if (res.n == 0) return {};
  }
}

IOResult BytesReader::Read(std::span<uint8_t> dst) {
  // pos_ never passes the size, so the subtraction cannot wrap. At the end n is 0, the
  // end-of-stream signal.
  const size_t n = std::min(dst.size(), data_.size() - pos_);
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (n > 0) std::memcpy(dst.data(), data_.data() + pos_, n);
  pos_ += n;
  return {n, {}};
}

IOResult BytesWriter::Write(std::span<const uint8_t> src) {
  buf_.insert(buf_.end(), src.begin(), src.end());
  return {src.size(), {}};
}

}  // namespace pelmor::state
