// Byte-level access to a host IBStream for the duration of one host call.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "vst3/unknown.h"

namespace pelmor::vst3 {

// The largest whole-stream read (256 MiB).
inline constexpr int64 kMaxStreamRead = 0x10000000;
// The chunk size of a read from a stream that cannot report its size.
inline constexpr int32 kStreamChunk = 4096;

// A count of bytes moved and what went wrong, if anything; a short write
// carries both.
struct StreamCount {
  int32 count = 0;
  core::Error err;
};

// Holds no reference: valid only inside the host call that supplied the
// stream. A null stream makes every operation fail with ErrNilStream.
class StreamWrapper {
 public:
  explicit StreamWrapper(IBStream* stream) : stream_(stream) {}

  IBStream* Stream() const { return stream_; }

  // One host read of up to min(buffer size, 2^31-1) bytes.
  StreamCount Read(std::span<uint8_t> buffer) const;
  // One host write of min(buffer size, 2^31-1) bytes; fewer taken is
  // ErrShortWrite with the count taken.
  StreamCount Write(std::span<const uint8_t> buffer) const;
  core::Result<int64> Seek(int64 position, int32 mode) const;
  core::Result<int64> Tell() const;
  // Everything from the current position to the end, at most kMaxStreamRead
  // bytes (more is ErrInvalidLength).
  core::Result<std::vector<uint8_t>> ReadAll() const;

 private:
  core::Result<std::vector<uint8_t>> readChunked() const;

  IBStream* stream_;
};

}  // namespace pelmor::vst3
