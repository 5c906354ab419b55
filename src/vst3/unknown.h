// FUnknown, IPluginBase and IBStream as method tables with explicit `self`.
//
// Every interface is a record whose first (and only) word points at its method
// table. A table lists the slots in VST3 order: FUnknown's three, then the base
// interface's, then the interface's own. Calling a slot through the table with
// the record's address as `self` is the same machine call as the host's C++
// virtual call (this in rdi, no virtual destructor, no COM layout).
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace pelmor::vst3 {

#define PELMOR_VST3_FUNKNOWN_SLOTS                                   \
  tresult (*queryInterface)(void* self, const char* iid, void** obj); \
  uint32 (*addRef)(void* self);                                      \
  uint32 (*release)(void* self)

#define PELMOR_VST3_PLUGINBASE_SLOTS \
  PELMOR_VST3_FUNKNOWN_SLOTS;        \
  tresult (*initialize)(void* self, struct FUnknown* context); \
  tresult (*terminate)(void* self)

// The byte offset of slot n in a method table.
inline constexpr size_t SlotOffset(size_t n) { return n * sizeof(void*); }

struct FUnknownVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
};
struct FUnknown {
  const FUnknownVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

struct IPluginBaseVtbl {
  PELMOR_VST3_PLUGINBASE_SLOTS;
};
struct IPluginBase {
  const IPluginBaseVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

// IBStream seek modes.
enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

struct IBStreamVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*read)(void* self, void* buffer, int32 numBytes, int32* numBytesRead);
  tresult (*write)(void* self, void* buffer, int32 numBytes, int32* numBytesWritten);
  tresult (*seek)(void* self, int64 pos, int32 mode, int64* result);
  tresult (*tell)(void* self, int64* pos);
};
struct IBStream {
  const IBStreamVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

// Calls on any interface record.
template <class I>
uint32 AddRef(I* i) {
  return i->vtbl->addRef(i);
}
template <class I>
uint32 Release(I* i) {
  return i->vtbl->release(i);
}
template <class I>
tresult QueryInterface(I* i, const Uid& iid, void** obj) {
  return i->vtbl->queryInterface(i, iid.data(), obj);
}
// Queries `i` for interface T; null when it is not offered. The caller owns
// one reference on a non-null result.
template <class T, class I>
T* Query(I* i) {
  if (i == nullptr) return nullptr;
  void* obj = nullptr;
  if (QueryInterface(i, T::iid, &obj) != kResultOk) return nullptr;
  return static_cast<T*>(obj);
}

static_assert(sizeof(FUnknown) == 8 && sizeof(IBStream) == 8);
static_assert(offsetof(FUnknownVtbl, release) == SlotOffset(2));
static_assert(offsetof(IPluginBaseVtbl, initialize) == SlotOffset(3));
static_assert(offsetof(IPluginBaseVtbl, terminate) == SlotOffset(4));
static_assert(offsetof(IBStreamVtbl, read) == SlotOffset(3));
static_assert(offsetof(IBStreamVtbl, tell) == SlotOffset(6));
static_assert(sizeof(IBStreamVtbl) == SlotOffset(7));

}  // namespace pelmor::vst3
