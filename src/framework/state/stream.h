// The byte streams that state and custom state are written to and read
// from, with in-memory forms and the exact-length helpers built on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/error.h"
#include "core/result.h"

namespace pelmor::state {

struct IOResult {
  size_t n = 0;  // bytes transferred
  core::Error err;
};

class Reader {
 public:
  virtual ~Reader() = default;
  // Reads up to dst.size() bytes. Returns fewer only at the end of the data
  // or on error; 0 bytes and no error means the end of the stream.
  virtual IOResult Read(std::span<uint8_t> dst) = 0;
};

class Writer {
 public:
  virtual ~Writer() = default;
  // Writes src; fewer bytes than asked without an error is a short write.
  virtual IOResult Write(std::span<const uint8_t> src) = 0;
};

// Fills dst completely: the reader's error unchanged, or vst3's "short read"
// when the stream ends first (a reader claiming more bytes than asked fails
// with "invalid length").
core::Error ReadFull(Reader& r, std::span<uint8_t> dst);
// Reads until dst is full or the stream ends; the number of bytes read.
core::Result<size_t> ReadAtMost(Reader& r, std::span<uint8_t> dst);
// One write of all of src; "short write" when the writer takes fewer bytes.
core::Error WriteAll(Writer& w, std::span<const uint8_t> src);
// Reads and drops exactly n bytes ("short read" when the stream is shorter),
// through a small fixed buffer.
core::Error Discard(Reader& r, uint64_t n);
// Reads and drops everything up to the end of the stream.
core::Error DiscardAll(Reader& r);

// Reads from bytes owned by the caller.
class BytesReader final : public Reader {
 public:
  explicit BytesReader(std::span<const uint8_t> data) : data_(data) {}
  IOResult Read(std::span<uint8_t> dst) override;
  size_t Remaining() const { return data_.size() - pos_; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Appends to a byte buffer of its own.
class BytesWriter final : public Writer {
 public:
  IOResult Write(std::span<const uint8_t> src) override;
  const std::vector<uint8_t>& Bytes() const { return buf_; }
  std::vector<uint8_t> Take() { return std::move(buf_); }

 private:
  std::vector<uint8_t> buf_;
};

}  // namespace pelmor::state
