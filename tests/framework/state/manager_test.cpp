/*
 * Tests how the manager saves parameter values to a byte stream and loads them back, including an
 * optional section written and read by custom callbacks. A stream holds a magic text, a version, a
 * record count, the ID and value records, a marker and, when the marker is set, the custom data;
 * version 2 puts a length before that data and version 1 does not. Loading holds the values back
 * until the stream has been read, so malformed input leaves the registry alone. Most cases build
 * their streams by hand with Blob, so the byte layout itself is pinned.
 */
#include "framework/state/manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "framework/state/state_fixture.h"
#include "vst3/error_codes.h"

namespace pelmor::state {
namespace {

using testing::Blob;
using testing::ElevenParameters;
using testing::Snapshot;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reads the custom data into `got`, up to 4096 bytes.
CustomLoadFunc Collect(std::vector<uint8_t>& got, size_t want = 4096) {
  return [&got, want](Reader& r) -> core::Error {
    got.assign(want, 0);
    core::Result<size_t> n = ReadAtMost(r, got);
    if (!n.Ok()) return n.Err();
    // Cut down to the number of bytes really read, so the zero padding from assign does not show
    // up in comparisons.
    got.resize(*n);
    return {};
  };
}

TEST(StateLoad, WellFormedStatesApplyTheirRecords) {
  struct Case {
    const char* what;
    Blob blob;
    bool withLoader;
    const core::ErrorKind* result;  // null: success
    std::vector<std::pair<uint32_t, double>> expect;  // id -> value after the load
    std::string custom;                               // custom bytes handed to the loader
  };
  // The first case is the smallest complete state: 6 bytes of magic, 4 of version, 4 of count and
  // a 4-byte marker of 0 make 18. Version 2 hands the loader just the declared 3 bytes and leaves
  // the trailing text alone. Version 1 has no length, so everything up to the end belongs to the
  // loader.
  Case cases[] = {
      {"empty state of 18 bytes", Blob().Header(2, 0).U32(0), true, nullptr, {{3, 0.15}}, ""},
      {"unknown id skipped", Blob().Header(2, 2).Record(99, 0.5).Record(2, 0.5).U32(0), true, nullptr, {{2, 0.5}}, ""},
      {"values clamp and NaN is ignored", Blob().Header(2, 3).Record(1, 1.5).Record(2, -1).Record(3, kNaN).U32(0),
       true, nullptr, {{1, 1}, {2, 0}, {3, 0.15}}, ""},
      {"a repeated id ends with its last value", Blob().Header(2, 2).Record(4, 0.1).Record(4, 0.9).U32(0), true,
       nullptr, {{4, 0.9}}, ""},
      {"version 2 custom data", Blob().Header(2, 1).Record(0, 1).U32(1).U64(3).Raw("abc").Raw("trailing"), true,
       nullptr, {{0, 1}}, "abc"},
      {"version 2 without loader", Blob().Header(2, 1).Record(0, 1).U32(1).U64(3).Raw("abc"), false,
       &ErrNoCustomLoader, {{0, 1}}, ""},
      {"version 1 custom data runs to the end", Blob().Header(1, 1).Record(5, 0.5).U32(7).Raw("xyz"), true, nullptr,
       {{5, 0.5}}, "xyz"},
      {"version 1 without loader", Blob().Header(1, 1).Record(5, 0.5).U32(1).Raw("xyz"), false, &ErrNoCustomLoader,
       {{5, 0.5}}, ""},
      {"custom length at the limit", Blob().Header(2, 0).U32(1).U64(kMaxCustomLength).Raw(std::string(kMaxCustomLength, 'x')),
       true, nullptr, {}, std::string(4096, 'x')},
  };
  for (Case& c : cases) {
    auto reg = ElevenParameters();
    Manager m(reg.get());
    std::vector<uint8_t> got;
    // With no loader set, a state that has custom data returns ErrNoCustomLoader, but its
    // parameter values are still applied. Callers can treat this as a partial success.
    if (c.withLoader) m.SetCustomLoadFunc(Collect(got));
    core::Error err = m.LoadBytes(c.blob.bytes);
    if (c.result) {
      EXPECT_TRUE(err.Is(*c.result)) << c.what << ": " << err.Text();
    } else {
      EXPECT_FALSE(err) << c.what << ": " << err.Text();
    }
    // ID 3 is expected at 0.15 where a case does not change it, which is its starting value in the
    // fixture.
    for (auto [id, v] : c.expect) EXPECT_DOUBLE_EQ(reg->Get(id)->GetNormalized(), v) << c.what << " id " << id;
    EXPECT_EQ(std::string(got.begin(), got.end()), c.custom) << c.what;
  }
}

TEST(StateLoad, TheRestOfAPartlyReadCustomBlockIsSkipped) {
  auto reg = ElevenParameters();
  Manager m(reg.get());
  std::vector<uint8_t> got;
  // The loader takes 3 of the 5 declared bytes. The manager must step over "de" itself and still
  // report success, so a loader may ignore data it does not know.
  m.SetCustomLoadFunc(Collect(got, 3));
  EXPECT_FALSE(m.LoadBytes(Blob().Header(2, 1).Record(6, 0.5).U32(1).U64(5).Raw("abcde").Raw("zz").bytes));
  EXPECT_EQ(std::string(got.begin(), got.end()), "abc");
  EXPECT_EQ(reg->Get(6)->GetNormalized(), 0.5);
}

TEST(StateLoad, MalformedStatesFailWithTheirMessageAndChangeNothing) {
  // Has static storage so that the captureless loader below can return it and the table can hold
  // its address.
  static constexpr core::ErrorKind kLoaderFailed{"test: custom load failed"};
  struct Case {
    const char* what;
    Blob blob;
    const core::ErrorKind* kind;
    std::string text;
  };
  // Cases follow the order of the stream, cutting or corrupting one field at a time, and each
  // message names the step that failed. A huge record count fails only when the records run out,
  // so the count alone must not be trusted for sizing. The custom length is checked against its
  // limit of 67108864 before any data is read, so one byte more is a format error while the limit
  // itself ends in a short read.
  Case cases[] = {
      {"empty", Blob(), &vst3::ErrShortRead, "read state header: short read"},
      {"short magic", Blob().Raw("PELMO"), &vst3::ErrShortRead, "read state header: short read"},
      {"wrong magic", Blob().Raw("PELMOX").U32(2).I32(0).U32(0), &ErrInvalidFormat,
       "invalid state format: bad magic header"},
      {"byte-swapped magic", Blob().Raw("LEPRMO").U32(2).I32(0).U32(0), &ErrInvalidFormat,
       "invalid state format: bad magic header"},
      {"no version", Blob().Raw("PELMOR").Raw("\x02"), &vst3::ErrShortRead, "read state version: short read"},
      {"version 3", Blob().Header(3, 0).U32(0), &ErrUnsupportedVersion, "unsupported state version: 3 (supported: 1..2)"},
      {"version 0", Blob().Header(0, 0).U32(0), &ErrUnsupportedVersion, "unsupported state version: 0 (supported: 1..2)"},
      {"huge version", Blob().Header(0xFFFFFFFF, 0).U32(0), &ErrUnsupportedVersion,
       "unsupported state version: 4294967295 (supported: 1..2)"},
      {"no count", Blob().Raw("PELMOR").U32(2), &vst3::ErrShortRead, "read parameter count: short read"},
      {"negative count", Blob().Header(2, -1).U32(0), &ErrInvalidFormat, "invalid state format: negative parameter count -1"},
      {"most negative count", Blob().Header(2, INT32_MIN), &ErrInvalidFormat,
       "invalid state format: negative parameter count -2147483648"},
      {"huge count, two records", Blob().Header(2, INT32_MAX).Record(1, 0.5).Record(2, 0.5), &vst3::ErrShortRead,
       "read parameter id: short read"},
      {"record cut in its value", Blob().Header(2, 1).U32(1).U32(0), &vst3::ErrShortRead,
       "read parameter 1 value: short read"},
      {"no marker after the records", Blob().Header(2, 1).Record(1, 0.5), &vst3::ErrShortRead,
       "read custom state marker: short read"},
      {"no custom length", Blob().Header(2, 1).Record(1, 0.5).U32(1).U32(0), &vst3::ErrShortRead,
       "read custom state length: short read"},
      {"custom length one above the limit", Blob().Header(2, 1).Record(1, 0.5).U32(1).U64(kMaxCustomLength + 1),
       &ErrInvalidFormat, "invalid state format: custom state length 67108865 exceeds limit 67108864"},
      {"largest custom length", Blob().Header(2, 1).Record(1, 0.5).U32(1).U64(UINT64_MAX), &ErrInvalidFormat,
       "invalid state format: custom state length 18446744073709551615 exceeds limit 67108864"},
      {"custom loader fails", Blob().Header(2, 1).Record(1, 0.5).U32(1).U64(4).Raw("FAIL"), &kLoaderFailed,
       "load custom state: test: custom load failed"},
      {"custom data shorter than its length", Blob().Header(2, 1).Record(1, 0.5).U32(1).U64(10).Raw("ok"),
       &vst3::ErrShortRead, "read custom state: short read"},
      {"custom length at the limit, stream shorter", Blob().Header(2, 0).U32(1).U64(kMaxCustomLength).Raw("ab"),
       &vst3::ErrShortRead, "read custom state: short read"},
      {"version 1 loader fails", Blob().Header(1, 1).Record(1, 0.5).U32(1).Raw("FAIL"), &kLoaderFailed,
       "load custom state: test: custom load failed"},
  };
  for (Case& c : cases) {
    auto reg = ElevenParameters();
    // Many cases hold a valid record for ID 1 ahead of the damage. Comparing the full snapshot
    // shows that such a record is not applied early, even when the failure comes as late as the
    // custom loader.
    const auto before = Snapshot(*reg);
    Manager m(reg.get());
    m.SetCustomLoadFunc([](Reader& r) -> core::Error {
      std::array<uint8_t, 4> head{};
      // Only 2 bytes are asked for, enough to recognise "FAIL". With "ok" and a declared length of
      // 10 the loader succeeds, so the short read reported there comes from the manager finding 8
      // bytes missing.
      core::Result<size_t> n = ReadAtMost(r, std::span(head.data(), 2));
      if (!n.Ok()) return n.Err();
      if (*n == 2 && head[0] == 'F' && head[1] == 'A') return kLoaderFailed;
      return {};
    });
    core::Error err = m.LoadBytes(c.blob.bytes);
    EXPECT_TRUE(err.Is(*c.kind)) << c.what << ": " << err.Text();
    EXPECT_EQ(err.Text(), c.text) << c.what;
    EXPECT_EQ(Snapshot(*reg), before) << c.what << ": a failed load changes no parameter";
  }
  // Without a loader the version 2 block still has to be skipped by its length. When the stream
  // ends inside it, the short read is reported instead of ErrNoCustomLoader.
  for (Blob b : {Blob().Header(2, 0).U32(1).U64(5).Raw("abc"), Blob().Header(2, 0).U32(1).U64(5)}) {
    auto reg = ElevenParameters();
    Manager bare(reg.get());
    core::Error err = bare.LoadBytes(b.bytes);
    EXPECT_EQ(err.Text(), "skip custom state: short read");
  }
}

TEST(StateSave, WritesEveryRecordInRegistryOrderAndTheCustomSection) {
  auto reg = ElevenParameters();
  // A value with many digits shows that the full double is stored, not a rounded form.
  reg->Get(7)->SetNormalized(0.123456789);
  Manager m(reg.get());
  auto plain = m.SaveBytes();
  ASSERT_TRUE(plain.Ok());
  // The header takes 14 bytes and each of the 11 records 12, a 4-byte ID and an 8-byte value. With
  // the 4-byte marker that makes 150.
  ASSERT_EQ(plain->size(), 14u + 12 * 11 + 4) << "no custom section: marker 0 only";
  EXPECT_EQ(testing::ReadLE<uint32_t>(*plain, 14 + 12 * 11), 0u);
  // Skips the header, seven records and the ID of the eighth: 14 + 84 + 4 = 102.
  EXPECT_EQ(testing::ReadLE<double>(*plain, 14 + 12 * 7 + 4), 0.123456789);

  m.SetCustomSaveFunc([](Writer& w) { return WriteAll(w, std::vector<uint8_t>{1, 2, 3}); });
  auto custom = m.SaveBytes();
  ASSERT_TRUE(custom.Ok());
  // A custom section adds an 8-byte length and its data after the marker: 150 + 8 + 3 = 161.
  EXPECT_EQ(custom->size(), 14u + 12 * 11 + 4 + 8 + 3);
  // The marker follows the last record at 14 + 132 = 146, and the length starts right after it at
  // 150.
  EXPECT_EQ(testing::ReadLE<uint32_t>(*custom, 146), 1u);
  EXPECT_EQ(testing::ReadLE<uint64_t>(*custom, 150), 3u);

  // Loading into a second registry proves that the values come from the stream, not from
  // parameters that already held them.
  auto other = ElevenParameters();
  Manager back(other.get());
  std::vector<uint8_t> got;
  back.SetCustomLoadFunc(Collect(got));
  ASSERT_FALSE(back.LoadBytes(*custom));
  EXPECT_EQ(Snapshot(*other), Snapshot(*reg)) << "a saved state loads back bit for bit";
  EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3}));
}

// A writer that fails or takes fewer bytes once `budget` bytes were written.
class FailingWriter final : public Writer {
 public:
  FailingWriter(size_t budget, bool shortWrite) : budget_(budget), short_(shortWrite) {}
  IOResult Write(std::span<const uint8_t> src) override {
    // A write that fits the budget exactly still succeeds, so a budget equal to a field's offset
    // makes that very field fail.
    if (src.size() <= budget_) {
      budget_ -= src.size();
      return {src.size(), {}};
    }
    // Reports fewer bytes without an error, so the caller must compare the count with what it
    // asked for.
    if (short_) return {budget_, {}};
    return {0, vst3::ErrStreamFailure};
  }

 private:
  size_t budget_;
  bool short_;
};

TEST(StateSave, WriteFailuresNameTheStep) {
  static constexpr core::ErrorKind kSaveFailed{"test: save failed"};
  struct Case {
    size_t budget;
    bool shortWrite;
    const char* text;
  };
  // Budgets are field offsets: magic at 0, version at 6, count at 10, records from 14, marker at
  // 146, length at 150 and data at 158. For parameter 3, 14 + 36 + 4 = 54 lets its ID through and
  // stops at its value. A budget of 3 cuts the magic in half.
  const Case cases[] = {
      {0, false, "write state header: stream failure"},
      {3, true, "write state header: short write"},
      {6, false, "write state version: stream failure"},
      {10, false, "write parameter count: stream failure"},
      {14, false, "write parameter 0 id: stream failure"},
      {14 + 12 * 3 + 4, true, "write parameter 3 value: short write"},
      {146, false, "write custom state marker: stream failure"},
      {150, false, "write custom state length: stream failure"},
      {158, true, "write custom state: short write"},
  };
  auto reg = ElevenParameters();
  Manager m(reg.get());
  m.SetCustomSaveFunc([](Writer& w) { return WriteAll(w, std::vector<uint8_t>(10, 7)); });
  for (const Case& c : cases) {
    // Each case needs a new writer, because successful writes use up the budget.
    FailingWriter w(c.budget, c.shortWrite);
    EXPECT_EQ(m.Save(w).Text(), c.text) << c.budget;
  }
  // The custom callback runs before the marker is written, since the length has to stand ahead of
  // the data. When it fails, the output ends at 146 bytes with no marker, and loading it would
  // report a short read.
  m.SetCustomSaveFunc([](Writer&) -> core::Error { return kSaveFailed; });
  BytesWriter w;
  core::Error err = m.Save(w);
  EXPECT_EQ(err.Text(), "save custom state: test: save failed");
  // The added prefix must not hide the callback's own error kind.
  EXPECT_TRUE(err.Is(kSaveFailed));
  EXPECT_EQ(w.Bytes().size(), 146u) << "the stream ends after the records";
}

TEST(StateManager, WithoutARegistryNothingIsReadOrWritten) {
  Manager m(nullptr);
  BytesWriter w;
  // The registry is checked before the first write, so the caller's stream stays empty. Loading
  // refuses in the same way, even though the state given to it is well formed.
  EXPECT_EQ(m.Save(w).Kind(), &ErrNilRegistry);
  EXPECT_TRUE(w.Bytes().empty());
  EXPECT_EQ(m.LoadBytes(Blob().Header(2, 0).U32(0).bytes).Kind(), &ErrNilRegistry);
}

}  // namespace
}  // namespace pelmor::state
