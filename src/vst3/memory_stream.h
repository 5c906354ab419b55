// An in-memory IBStream object with its own reference count.
#pragma once

#include <cstdint>
#include <span>

#include "vst3/unknown.h"

namespace pelmor::vst3 {

// The capacity beyond which a MemoryStream refuses to grow further (1 TiB).
inline constexpr int64 kMemoryStreamMaxCapacity = int64{1} << 40;

// Created with one reference; the last release frees it. Reference counting is
// not atomic: one stream is used from one thread at a time.
class MemoryStream : public IBStream {
 public:
  // A new empty stream; null when memory runs out. A stream that is not
  // seekable answers seek and tell with kNotImplemented.
  static MemoryStream* Create(bool seekable);

  // The bytes written so far (one past the highest byte ever written).
  std::span<const uint8_t> Bytes() const { return {data_, static_cast<size_t>(size_)}; }
  int64 Size() const { return size_; }
  int64 Capacity() const { return capacity_; }
  int64 Position() const { return pos_; }
  uint32 RefCount() const { return refCount_; }

  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

 private:
  explicit MemoryStream(bool seekable);
  ~MemoryStream();

  static tresult queryInterface(void* self, const char* iid, void** obj);
  static uint32 addRef(void* self);
  static uint32 release(void* self);
  static tresult read(void* self, void* buffer, int32 numBytes, int32* numBytesRead);
  static tresult write(void* self, void* buffer, int32 numBytes, int32* numBytesWritten);
  static tresult seek(void* self, int64 pos, int32 mode, int64* result);
  static tresult tell(void* self, int64* pos);
  static const IBStreamVtbl vtable;

  tresult grow(int64 need);

  uint8_t* data_ = nullptr;
  int64 size_ = 0;
  int64 capacity_ = 0;
  int64 pos_ = 0;
  uint32 refCount_ = 1;
  bool seekable_;
};

}  // namespace pelmor::vst3
