// Basic VST3 types, result codes and 16-byte identifiers (Linux x86-64, GCC).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pelmor::vst3 {

using int8 = char;
using uint8 = std::uint8_t;
using uchar = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = int64;

using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = char16[128];
using TUID = char[16];
using FIDString = const char8*;
using CString = const char8*;

using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TQuarterNotes = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using TSamples = int64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using CtrlNumber = int16;
using Sample32 = float;
using Sample64 = double;
using TimerInterval = uint64;
using FileDescriptor = int;
using ScaleFactor = float;

static_assert(sizeof(String128) == 256 && sizeof(TUID) == 16);

// tresult values on non-Windows platforms.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// An interface or class identifier: four 32-bit words, each stored big-endian,
// words in order (the non-COM layout). Compared as 16 raw bytes.
struct Uid {
  uint8 bytes[16];

  static constexpr Uid FromWords(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    Uid u{};
    const uint32 words[4] = {l1, l2, l3, l4};
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 4; ++j) u.bytes[4 * k + j] = static_cast<uint8>(words[k] >> (24 - 8 * j));
    }
    return u;
  }
  // The identifier stored at `p` (16 bytes).
  static Uid FromBytes(const void* p) {
    Uid u{};
    std::memcpy(u.bytes, p, 16);
    return u;
  }

  const char* data() const { return reinterpret_cast<const char*>(bytes); }
  void CopyTo(char* dst) const { std::memcpy(dst, bytes, 16); }

  friend constexpr bool operator==(const Uid& a, const Uid& b) {
    for (int i = 0; i < 16; ++i) {
      if (a.bytes[i] != b.bytes[i]) return false;
    }
    return true;
  }
};
static_assert(sizeof(Uid) == 16);

// True when the 16 bytes at `p` are `id`; false for a null pointer.
inline bool SameUid(const void* p, const Uid& id) { return p != nullptr && std::memcmp(p, id.bytes, 16) == 0; }

// Media types, bus directions and types, I/O and process modes, sample sizes.
enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

inline constexpr uint32 kNoTail = 0;
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
inline constexpr int32 kAllProgramInvalid = -1;

inline constexpr ParamID kNoParamId = 0xFFFFFFFFu;
inline constexpr ParamID kMaxParamId = 0x7FFFFFFFu;

// Speaker bits and arrangements.
namespace speaker {
inline constexpr Speaker kSpeakerL = 1ull << 0;
inline constexpr Speaker kSpeakerR = 1ull << 1;
inline constexpr Speaker kSpeakerC = 1ull << 2;
inline constexpr Speaker kSpeakerLfe = 1ull << 3;
inline constexpr Speaker kSpeakerLs = 1ull << 4;
inline constexpr Speaker kSpeakerRs = 1ull << 5;
inline constexpr Speaker kSpeakerLc = 1ull << 6;
inline constexpr Speaker kSpeakerRc = 1ull << 7;
inline constexpr Speaker kSpeakerS = 1ull << 8;
inline constexpr Speaker kSpeakerCs = kSpeakerS;
inline constexpr Speaker kSpeakerSl = 1ull << 9;
inline constexpr Speaker kSpeakerSr = 1ull << 10;
inline constexpr Speaker kSpeakerM = 1ull << 19;
}  // namespace speaker

namespace arrangement {
inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = speaker::kSpeakerM;
inline constexpr SpeakerArrangement kStereo = speaker::kSpeakerL | speaker::kSpeakerR;
}  // namespace arrangement

// The number of channels of an arrangement (its set speaker bits).
constexpr int32 ChannelCount(SpeakerArrangement arr) {
  int32 n = 0;
  for (; arr != 0; arr &= arr - 1) ++n;
  return n;
}

// MIDI pseudo-controllers after the 128 ordinary ones.
enum ControllerNumbers : int16 { kAfterTouch = 128, kPitchBend = 129, kCountCtrlNumber = 130 };

}  // namespace pelmor::vst3
