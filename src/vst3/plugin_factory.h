// The class factory (IPluginFactory 1-3), its information records and the
// module's C entry points.
#pragma once

#include <cstddef>

#include "vst3/unknown.h"

namespace pelmor::vst3 {

// A flat record filled in place by getFactoryInfo. The three texts take 64 + 256 + 128 = 448
// bytes, so flags lands at 448 without padding and the record is 452 bytes long.
struct PFactoryInfo {
  // Each nonzero value is a single bit, so flags can hold several at once:
  // kComponentNonDiscardable with kUnicode is 24.
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1,
    kLicenseCheck = 2,
    kComponentNonDiscardable = 8,
    kUnicode = 16,
  };
  static constexpr size_t kNameSize = 64;
  static constexpr size_t kURLSize = 256;
  static constexpr size_t kEmailSize = 128;

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};

// TUID is a char array, so the int32 sets the alignment to 4. The name starts at 16 + 4 + 32 = 52
// and ends the record at 116.
struct PClassInfo {
  // The largest int32, used as a cardinality that sets no practical limit on instances.
  static constexpr int32 kManyInstances = 0x7FFFFFFF;
  static constexpr size_t kCategorySize = 32;
  static constexpr size_t kNameSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

// Class flags of PClassInfo2/W.
enum ComponentFlags : uint32 { kDistributable = 1, kSimpleModeSupported = 2 };

// The first four fields repeat PClassInfo byte for byte, so classFlags begins at 116, where the
// older record ends.
struct PClassInfo2 {
  static constexpr size_t kSubCategoriesSize = 128;
  static constexpr size_t kVendorSize = 64;
  static constexpr size_t kVersionSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char8 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};

// Only name, vendor, version and sdkVersion widen to char16; category and subCategories stay
// char8. Array sizes count characters, so the name takes 128 bytes and moves classFlags from 116
// to 180.
struct PClassInfoW {
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[PClassInfo2::kSubCategoriesSize];
  char16 vendor[PClassInfo2::kVendorSize];
  char16 version[PClassInfo2::kVersionSize];
  char16 sdkVersion[PClassInfo2::kVersionSize];
};

// Values for the category field of the class records. The longer one has 26 characters and fits
// the 32-byte field with its terminator.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";

// IPluginFactory3 carries all slots; IPluginFactory and IPluginFactory2 are its
// prefixes (a table for the older interfaces simply ends earlier).
struct IPluginFactoryVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*getFactoryInfo)(void* self, PFactoryInfo* info);
  int32 (*countClasses)(void* self);
  tresult (*getClassInfo)(void* self, int32 index, PClassInfo* info);
  tresult (*createInstance)(void* self, FIDString cid, FIDString iid, void** obj);
  // IPluginFactory2
  tresult (*getClassInfo2)(void* self, int32 index, PClassInfo2* info);
  // IPluginFactory3
  tresult (*getClassInfoUnicode)(void* self, int32 index, PClassInfoW* info);
  // The last slot, present only in the IPluginFactory3 table.
  tresult (*setHostContext)(void* self, FUnknown* context);
};
// All three factory records use the same table type, so the compiler does not stop a call to a
// slot that a shorter table lacks. The identifier that was queried decides how far to go: through
// IPluginFactory nothing after createInstance may be called.
struct IPluginFactory {
  const IPluginFactoryVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};
struct IPluginFactory2 {
  const IPluginFactoryVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};
struct IPluginFactory3 {
  const IPluginFactoryVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
};

// The module's C entry points (resolved with dlsym by a host).
using ModuleEntryFunc = bool (*)(void* sharedLibraryHandle);
using ModuleExitFunc = bool (*)();
using GetFactoryProc = IPluginFactory* (*)();
// The lookup goes by exact text, so the exported functions need these very names with C linkage.
inline constexpr const char* kModuleEntryName = "ModuleEntry";
inline constexpr const char* kModuleExitName = "ModuleExit";
inline constexpr const char* kGetFactoryProcName = "GetPluginFactory";

// These records cross a binary boundary, so their offsets are part of the interface. Reordering or
// resizing a field stops the build here.
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);
// Slots 0 to 2 belong to FUnknown, so the factory's own methods start at 3. The second interface
// adds slot 7, the third adds 8 and 9.
static_assert(offsetof(IPluginFactoryVtbl, getFactoryInfo) == SlotOffset(3));
static_assert(offsetof(IPluginFactoryVtbl, createInstance) == SlotOffset(6));
static_assert(offsetof(IPluginFactoryVtbl, getClassInfo2) == SlotOffset(7));
static_assert(offsetof(IPluginFactoryVtbl, getClassInfoUnicode) == SlotOffset(8));
static_assert(offsetof(IPluginFactoryVtbl, setHostContext) == SlotOffset(9));

}  // namespace pelmor::vst3
