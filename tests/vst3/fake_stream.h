// A host stream for tests: a byte vector with switches to fail, lie, write
// short and refuse to seek.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "vst3/unknown.h"

namespace pelmor::testing {

// The base holds a pointer to the function table, and the static functions below receive the
// object back as a void pointer. Tests set the fields directly and read them afterwards.
struct FakeStream : vst3::IBStream {
  std::vector<uint8_t> data;
  // May lie beyond the end of data: a read there delivers nothing and a write fills the gap.
  vst3::int64 pos = 0;

  // Anything other than kResultOk makes that operation return the value at once, leaving data and
  // position as they were.
  vst3::tresult readResult = vst3::kResultOk;
  vst3::tresult writeResult = vst3::kResultOk;
  vst3::tresult seekResult = vst3::kResultOk;
  vst3::tresult tellResult = vst3::kResultOk;
  int writeLimit = -1;     // bytes one write takes at most (-1: all)
  int readLimit = -1;      // bytes one read delivers at most (-1: all)
  // Takes precedence over reportExtra: the count is then -1 whatever was read.
  bool reportNegative = false;
  int reportExtra = 0;     // added to the reported read count
  // Calls are counted before the result switch is looked at, so failed ones are included.
  int reads = 0;
  int writes = 0;

  FakeStream() : IBStream{&table} {}
  explicit FakeStream(std::vector<uint8_t> bytes) : IBStream{&table}, data(std::move(bytes)) {}

  vst3::IBStream* stream() { return this; }

 private:
  // p points to the IBStream part, so the cast goes through that type first. The second step then
  // finds the whole object wherever the base lies in it.
  static FakeStream* me(void* p) { return static_cast<FakeStream*>(static_cast<vst3::IBStream*>(p)); }

  static vst3::tresult query(void*, const char*, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // Serves as both addRef and release. The count never changes, so the test that made the stream
  // keeps ownership.
  static vst3::uint32 ref(void*) { return 1; }
  static vst3::tresult read(void* p, void* buffer, vst3::int32 n, vst3::int32* got) {
    FakeStream* s = me(p);
    ++s->reads;
    if (s->readResult != vst3::kResultOk) return s->readResult;
    // After a seek beyond the end the difference is negative and is raised to 0: 10 bytes with pos
    // 12 leave 0 to read, not -2.
    vst3::int64 avail = std::max<vst3::int64>(0, static_cast<vst3::int64>(s->data.size()) - s->pos);
    vst3::int64 k = std::min<vst3::int64>(n, avail);
    if (s->readLimit >= 0) k = std::min<vst3::int64>(k, s->readLimit);
    if (k > 0) std::memcpy(buffer, s->data.data() + s->pos, static_cast<size_t>(k));
    s->pos += k;
    // Only the reported count is falsified. The bytes copied and the new position follow the real
    // k.
    if (got) *got = s->reportNegative ? -1 : static_cast<vst3::int32>(k) + s->reportExtra;
    return vst3::kResultOk;
  }
  static vst3::tresult write(void* p, void* buffer, vst3::int32 n, vst3::int32* put) {
    FakeStream* s = me(p);
    ++s->writes;
    if (s->writeResult != vst3::kResultOk) return s->writeResult;
    const vst3::int32 k = s->writeLimit >= 0 ? std::min(n, s->writeLimit) : n;
    // Grows just far enough for this write. Bytes between the old end and pos become zero.
    if (s->data.size() < static_cast<size_t>(s->pos + k)) s->data.resize(static_cast<size_t>(s->pos + k));
    std::memcpy(s->data.data() + s->pos, buffer, static_cast<size_t>(k));
    s->pos += k;
    if (put) *put = k;
    return vst3::kResultOk;
  }
  static vst3::tresult seek(void* p, vst3::int64 off, vst3::int32 mode, vst3::int64* result) {
    FakeStream* s = me(p);
    if (s->seekResult != vst3::kResultOk) return s->seekResult;
    // Any mode other than set and current counts from the end.
    const vst3::int64 base = mode == vst3::kIBSeekSet ? 0 : mode == vst3::kIBSeekCur ? s->pos : s->data.size();
    if (base + off < 0) return vst3::kInvalidArgument;
    s->pos = base + off;
    if (result) *result = s->pos;
    return vst3::kResultOk;
  }
  static vst3::tresult tell(void* p, vst3::int64* pos) {
    FakeStream* s = me(p);
    if (s->tellResult != vst3::kResultOk) return s->tellResult;
    *pos = s->pos;
    return vst3::kResultOk;
  }
  static constexpr vst3::IBStreamVtbl table = {&query, &ref, &ref, &read, &write, &seek, &tell};
};

// Gives 1, 8, 15 and so on, wrapping at 256: index 36 gives 253 and index 37 gives 260 - 256 = 4.
// Since 7 and 256 share no factor, no value repeats within 256 bytes, so a shifted copy is
// noticed.
inline std::vector<uint8_t> Iota(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 1);
  return v;
}

}  // namespace pelmor::testing
