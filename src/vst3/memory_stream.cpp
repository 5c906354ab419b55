/*
 * Serves reads, writes and seeks from one heap buffer, reached through a table of static
 * functions, so a caller needs only an IBStream pointer. Reads and writes share one position; a
 * write that would pass the capacity grows the buffer before it copies. Bytes between the size and
 * the capacity stay zero, so a gap left by seeking past the end and then writing reads back as
 * zeros. Create hands out the first reference, and the release that brings the count to zero
 * deletes the stream.
 */
#include "vst3/memory_stream.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace pelmor::vst3 {
namespace {

// The pointer arrives as an IBStream address, so it is cast back to that base first and only then
// down to MemoryStream.
MemoryStream* self(void* p) { return static_cast<MemoryStream*>(static_cast<IBStream*>(p)); }

// a + b, or false when it leaves the signed 64-bit range.
bool addChecked(int64 a, int64 b, int64* out) { return !__builtin_add_overflow(a, b, out); }

}  // namespace

// Entries must follow the slot order of IBStreamVtbl, because callers pick a function by its
// position.
const IBStreamVtbl MemoryStream::vtable = {
    &MemoryStream::queryInterface, &MemoryStream::addRef, &MemoryStream::release, &MemoryStream::read,
    &MemoryStream::write,          &MemoryStream::seek,   &MemoryStream::tell,
};

MemoryStream::MemoryStream(bool seekable) : IBStream{&vtable}, seekable_(seekable) {}

MemoryStream::~MemoryStream() { std::free(data_); }

MemoryStream* MemoryStream::Create(bool seekable) { return new (std::nothrow) MemoryStream(seekable); }

tresult MemoryStream::queryInterface(void* p, const char* iid, void** obj) {
  if (p == nullptr || obj == nullptr) return kInvalidArgument;
  if (SameUid(iid, IBStream::iid) || SameUid(iid, FUnknown::iid)) {
    addRef(p);
    *obj = p;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 MemoryStream::addRef(void* p) {
  if (p == nullptr) return 0;
  return ++self(p)->refCount_;
}

uint32 MemoryStream::release(void* p) {
  if (p == nullptr) return 0;
  MemoryStream* s = self(p);
  // Kept in a local because the object may be deleted before the return.
  const uint32 n = --s->refCount_;
  if (n == 0) delete s;
  return n;
}

tresult MemoryStream::read(void* p, void* buffer, int32 numBytes, int32* numBytesRead) {
  if (p == nullptr || numBytes < 0) return kInvalidArgument;
  if (buffer == nullptr && numBytes != 0) return kInvalidArgument;
  MemoryStream* s = self(p);
  // A position at or past the end yields 0 bytes with kResultOk. With size 10 and position 8, a
  // request for 5 gives 2.
  const int64 available = s->pos_ < s->size_ ? s->size_ - s->pos_ : 0;
  const int32 n = static_cast<int32>(available < numBytes ? available : numBytes);
  if (n > 0) {
    std::memcpy(buffer, s->data_ + s->pos_, static_cast<size_t>(n));
    s->pos_ += n;
  }
  if (numBytesRead != nullptr) *numBytesRead = n;
  return kResultOk;
}

tresult MemoryStream::write(void* p, void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (p == nullptr || numBytes < 0) return kInvalidArgument;
  if (buffer == nullptr && numBytes != 0) return kInvalidArgument;
  MemoryStream* s = self(p);
  // Ends early so that an empty write after a seek past the end does not grow the stream.
  if (numBytes == 0) {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    return kResultOk;
  }
  int64 end = 0;
  if (!addChecked(s->pos_, numBytes, &end)) return kOutOfMemory;
  if (end > s->capacity_) {
    if (const tresult r = s->grow(end); r != kResultOk) return r;
  }
  std::memcpy(s->data_ + s->pos_, buffer, static_cast<size_t>(numBytes));
  s->pos_ = end;
  if (end > s->size_) s->size_ = end;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemoryStream::grow(int64 need) {
  int64 cap = 64;
  if (capacity_ > 0 || need > 64) {
    cap = capacity_ > 0 ? capacity_ : 64;
    while (cap < need) {
      // Tested before doubling, so 2^40 can still become 2^41 but nothing larger. Below the limit,
      // capacity 64 and need 200 go through 128 to 256.
      if (cap > kMemoryStreamMaxCapacity) return kOutOfMemory;
      cap *= 2;
    }
  }
  if (static_cast<uint64>(cap) > std::numeric_limits<size_t>::max()) return kOutOfMemory;
  // A failed realloc leaves the old block valid, so the members change only after the null check.
  void* grown = std::realloc(data_, static_cast<size_t>(cap));
  if (grown == nullptr) return kOutOfMemory;
  data_ = static_cast<uint8_t*>(grown);
  std::memset(data_ + size_, 0, static_cast<size_t>(cap - size_));
  capacity_ = cap;
  return kResultOk;
}

tresult MemoryStream::seek(void* p, int64 offset, int32 mode, int64* result) {
  if (p == nullptr) return kInvalidArgument;
  MemoryStream* s = self(p);
  if (!s->seekable_) return kNotImplemented;
  int64 target = 0;
  switch (mode) {
    case kIBSeekSet:
      if (offset < 0) return kInvalidArgument;
      target = offset;
      break;
    case kIBSeekCur:
    case kIBSeekEnd:
      // The target may lie past the end but not before 0: offset -4 from the end of 10 bytes gives
      // 6.
      if (!addChecked(mode == kIBSeekCur ? s->pos_ : s->size_, offset, &target) || target < 0) {
        return kInvalidArgument;
      }
      break;
    default:
      return kInvalidArgument;
  }
  s->pos_ = target;
  if (result != nullptr) *result = target;
  return kResultOk;
}

tresult MemoryStream::tell(void* p, int64* pos) {
  if (p == nullptr || pos == nullptr) return kInvalidArgument;
  MemoryStream* s = self(p);
  if (!s->seekable_) return kNotImplemented;
  *pos = s->pos_;
  return kResultOk;
}

}  // namespace pelmor::vst3
