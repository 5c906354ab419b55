/*
 * Calls a host's stream through its method table and turns bad results into errors. Each operation
 * checks the stream pointer first, then the table and the slot, and only then makes the call.
 * ReadAll builds on the single operations: it measures the remaining length by seeking to the end
 * and back, and falls back to fixed-size chunks when the stream cannot tell or seek. The host's
 * position is shared state, so every call here moves or depends on it.
 */
#include "vst3/stream_wrapper.h"

#include <algorithm>
#include <limits>

#include "vst3/error_codes.h"
#include "vst3/stream_error.h"

namespace pelmor::vst3 {
namespace {

// Byte counts travel as int32, so one call can carry no more than this.
constexpr size_t kMaxCall = std::numeric_limits<int32>::max();

int32 callSize(size_t n) { return static_cast<int32>(std::min(n, kMaxCall)); }

// A stream without a method table is no stream; a missing method fails as not implemented.
template <class Slot>
core::Error missing(IBStream* s, Slot slot, std::string_view op) {
  // The table has to be checked before a slot is read through it; an empty error means the call
  // can go ahead.
  if (s->vtbl == nullptr) return ErrNilStream;
  if (s->vtbl->*slot == nullptr) return StreamError{op, kNotImplemented}.ToError();
  return {};
}

}  // namespace

// May return fewer bytes than the buffer holds. A count of 0 without an error, for a buffer that
// is not empty, is what the loops below take as the end.
StreamCount StreamWrapper::Read(std::span<uint8_t> buffer) const {
  if (stream_ == nullptr) return {0, ErrNilStream};
  if (buffer.empty()) return {};
  if (core::Error err = missing(stream_, &IBStreamVtbl::read, "read")) return {0, err};
  const int32 want = callSize(buffer.size());
  int32 got = 0;
  const tresult r = stream_->vtbl->read(stream_, buffer.data(), want, &got);
  if (r != kResultOk) return {0, StreamError{"read", r}.ToError()};
  // A count outside what was asked for cannot be trusted: the bytes may not be there.
  if (got < 0 || got > want) return {0, ErrInvalidLength};
  return {got, {}};
}

// A buffer above kMaxCall is offered only in part and still succeeds, so the caller must compare
// the count with its own size.
StreamCount StreamWrapper::Write(std::span<const uint8_t> buffer) const {
  if (stream_ == nullptr) return {0, ErrNilStream};
  if (buffer.empty()) return {};
  if (core::Error err = missing(stream_, &IBStreamVtbl::write, "write")) return {0, err};
  const int32 offered = callSize(buffer.size());
  int32 taken = 0;
  // IBStream::write takes a non-const pointer but does not modify the bytes.
  const tresult r = stream_->vtbl->write(stream_, const_cast<uint8_t*>(buffer.data()), offered, &taken);
  if (r != kResultOk) return {0, StreamError{"write", r}.ToError()};
  // If 100 bytes are offered and 60 taken, the result is 60 together with ErrShortWrite.
  if (taken != offered) return {taken, ErrShortWrite};
  return {taken, {}};
}

core::Result<int64> StreamWrapper::Seek(int64 position, int32 mode) const {
  if (stream_ == nullptr) return ErrNilStream;
  if (core::Error err = missing(stream_, &IBStreamVtbl::seek, "seek")) return err;
  int64 result = 0;
  const tresult r = stream_->vtbl->seek(stream_, position, mode, &result);
  if (r != kResultOk) return StreamError{"seek", r}.ToError();
  return result;
}

core::Result<int64> StreamWrapper::Tell() const {
  if (stream_ == nullptr) return ErrNilStream;
  if (core::Error err = missing(stream_, &IBStreamVtbl::tell, "tell")) return err;
  int64 pos = 0;
  const tresult r = stream_->vtbl->tell(stream_, &pos);
  if (r != kResultOk) return StreamError{"tell", r}.ToError();
  return pos;
}

core::Result<std::vector<uint8_t>> StreamWrapper::ReadAll() const {
  if (stream_ == nullptr) return ErrNilStream;
  const core::Result<int64> start = Tell();
  if (!start) return readChunked();
  const core::Result<int64> end = Seek(0, kIBSeekEnd);
  if (!end) return readChunked();

  const int64 length = *end - *start;
  // The start is at or past the end. The position is put back so that the length probe leaves no
  // trace.
  if (length <= 0) {
    if (core::Result<int64> back = Seek(*start, kIBSeekSet); !back) return back.Err();
    return std::vector<uint8_t>{};
  }
  // Checked before the allocation, so a huge reported length never reaches the vector.
  if (length > kMaxStreamRead) return ErrInvalidLength;
  if (!Seek(*start, kIBSeekSet)) return readChunked();

  std::vector<uint8_t> out(static_cast<size_t>(length));
  size_t filled = 0;
  while (filled < out.size()) {
    const StreamCount n = Read(std::span<uint8_t>(out).subspan(filled));
    if (n.err) return n.err;
    // Without this stop, a stream shorter than it reported would loop forever. The resize below
    // then drops the unfilled tail.
    if (n.count == 0) break;
    filled += static_cast<size_t>(n.count);
  }
  out.resize(filled);
  return out;
}

// Reads until a chunk comes back short or empty: 10000 bytes arrive as 4096, 4096 and 1808, and
// the last one ends the loop. An exact multiple of 4096 takes one more read, which returns 0.
core::Result<std::vector<uint8_t>> StreamWrapper::readChunked() const {
  std::vector<uint8_t> out;
  uint8_t chunk[kStreamChunk];
  for (;;) {
    const StreamCount n = Read(chunk);
    if (n.err) return n.err;
    if (n.count == 0) break;
    // Tested before the append, so the result never exceeds the limit; the sum is 64-bit.
    if (static_cast<int64>(out.size()) + n.count > kMaxStreamRead) return ErrInvalidLength;
    out.insert(out.end(), chunk, chunk + n.count);
    if (n.count < kStreamChunk) break;
  }
  return out;
}

}  // namespace pelmor::vst3
