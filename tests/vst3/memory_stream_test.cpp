/*
 * Exercises the in-memory stream mainly through its function table, the way a host calls it, and
 * uses the C++ accessors to look at size, capacity and position. The tests cover growth, refused
 * arguments, position overflow, streams without seeking and reference counting. The last one puts
 * StreamWrapper on top and sends bytes through both.
 */
#include "vst3/memory_stream.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "vst3/stream_wrapper.h"

namespace pelmor::vst3 {
namespace {

// Lets unique_ptr own a reference-counted object. It releases until the count is 0, so references
// a test left behind do not leak, and nothing else may still use the stream by then.
struct Releaser {
  void operator()(MemoryStream* s) const {
    while (s->vtbl->release(s) > 0) {
    }
  }
};
using Stream = std::unique_ptr<MemoryStream, Releaser>;

Stream make(bool seekable = true) { return Stream(MemoryStream::Create(seekable)); }

TEST(MemoryStream, GrowsByDoublingAndZeroesSkippedBytes) {
  Stream s = make();
  uint8_t ten[10];
  for (int i = 0; i < 10; ++i) ten[i] = static_cast<uint8_t>(i + 1);
  int32 n = -1;
  ASSERT_EQ(s->vtbl->write(s.get(), ten, 10, &n), kResultOk);
  EXPECT_EQ(n, 10);
  // The first allocation is 64 bytes, even for a write of 10.
  EXPECT_EQ(s->Capacity(), 64);
  EXPECT_EQ(s->Size(), 10);

  int64 at = -1;
  // Seeking past the end is allowed and only moves the position.
  ASSERT_EQ(s->vtbl->seek(s.get(), 100, kIBSeekSet, &at), kResultOk);
  EXPECT_EQ(at, 100);
  uint8_t one = 0xAB;
  ASSERT_EQ(s->vtbl->write(s.get(), &one, 1, nullptr), kResultOk);
  // The byte at position 100 needs 101 bytes, so 64 doubles once to 128. Size becomes 101, which
  // counts the skipped bytes.
  EXPECT_EQ(s->Capacity(), 128);
  EXPECT_EQ(s->Size(), 101);

  ASSERT_EQ(s->vtbl->seek(s.get(), 0, kIBSeekSet, nullptr), kResultOk);
  uint8_t back[200] = {};
  // Asking for more than there is succeeds with the shorter count. At the end of the data, the
  // later read also succeeds and reports 0.
  ASSERT_EQ(s->vtbl->read(s.get(), back, 200, &n), kResultOk);
  EXPECT_EQ(n, 101);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(back[i], i + 1);
  for (int i = 10; i < 100; ++i) EXPECT_EQ(back[i], 0) << i;
  EXPECT_EQ(back[100], 0xAB);
  ASSERT_EQ(s->vtbl->read(s.get(), back, 5, &n), kResultOk);
  EXPECT_EQ(n, 0);
}

// Doubling repeats until the write fits: 64, 128, 256, 512 for 300 bytes.
TEST(MemoryStream, FirstLargeWriteDoublesFromSixtyFour) {
  Stream s = make();
  std::vector<uint8_t> big(300, 1);
  ASSERT_EQ(s->vtbl->write(s.get(), big.data(), 300, nullptr), kResultOk);
  EXPECT_EQ(s->Capacity(), 512);
  EXPECT_EQ(s->Bytes().size(), 300u);
}

TEST(MemoryStream, RejectsBadArguments) {
  Stream s = make();
  uint8_t b[4] = {};
  int32 n = 0;
  int64 p = 0;
  // The table is taken out first so that functions can be called with a null object.
  const IBStreamVtbl& t = *s->vtbl;
  struct Case {
    const char* what;
    tresult got;
    tresult want;
  };
  // The calls run while this table is being filled, in the order written. The loop below only
  // compares their results.
  const Case cases[] = {
      {"read null self", t.read(nullptr, b, 1, &n), kInvalidArgument},
      {"read negative", t.read(s.get(), b, -1, &n), kInvalidArgument},
      {"read null buffer", t.read(s.get(), nullptr, 1, &n), kInvalidArgument},
      {"read nothing into null", t.read(s.get(), nullptr, 0, &n), kResultOk},
      {"write null self", t.write(nullptr, b, 1, &n), kInvalidArgument},
      {"write negative", t.write(s.get(), b, -4, &n), kInvalidArgument},
      {"write null buffer", t.write(s.get(), nullptr, 2, &n), kInvalidArgument},
      {"write nothing", t.write(s.get(), nullptr, 0, &n), kResultOk},
      {"seek null self", t.seek(nullptr, 0, kIBSeekSet, &p), kInvalidArgument},
      {"seek before start", t.seek(s.get(), -1, kIBSeekSet, &p), kInvalidArgument},
      {"seek before start from here", t.seek(s.get(), -1, kIBSeekCur, &p), kInvalidArgument},
      {"seek before start from end", t.seek(s.get(), -1, kIBSeekEnd, &p), kInvalidArgument},
      {"seek unknown mode", t.seek(s.get(), 0, 3, &p), kInvalidArgument},
      {"tell null self", t.tell(nullptr, &p), kInvalidArgument},
      {"tell null out", t.tell(s.get(), nullptr), kInvalidArgument},
      {"query null out", t.queryInterface(s.get(), IBStream::iid.data(), nullptr), kInvalidArgument},
      {"query null self", t.queryInterface(nullptr, IBStream::iid.data(), reinterpret_cast<void**>(&b)),
       kInvalidArgument},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(t.addRef(nullptr), 0u);
  EXPECT_EQ(t.release(nullptr), 0u);
  // Neither the refused calls nor the empty ones moved the position.
  EXPECT_EQ(s->Position(), 0);
}

TEST(MemoryStream, SeekOverflowIsRejected) {
  Stream s = make();
  int64 p = 0;
  // The largest position is accepted because a seek allocates nothing. One step further no longer
  // fits in an int64 and is refused, and a write there fails without changing the size.
  ASSERT_EQ(s->vtbl->seek(s.get(), std::numeric_limits<int64>::max(), kIBSeekSet, &p), kResultOk);
  EXPECT_EQ(s->vtbl->seek(s.get(), 1, kIBSeekCur, &p), kInvalidArgument);
  uint8_t b = 1;
  EXPECT_EQ(s->vtbl->write(s.get(), &b, 1, nullptr), kOutOfMemory);
  EXPECT_EQ(s->Size(), 0);
}

TEST(MemoryStream, UnseekableStreamsRefuseSeekAndTell) {
  Stream s = make(false);
  int64 p = 0;
  EXPECT_EQ(s->vtbl->seek(s.get(), 0, kIBSeekSet, &p), kNotImplemented);
  EXPECT_EQ(s->vtbl->tell(s.get(), &p), kNotImplemented);
}

// Works on a raw pointer because the count itself is under test: Creation gives one reference and
// each successful query adds one, making three.
TEST(MemoryStream, AnswersForItsInterfacesAndCountsReferences) {
  MemoryStream* s = MemoryStream::Create(true);
  void* obj = nullptr;
  EXPECT_EQ(s->vtbl->queryInterface(s, FUnknown::iid.data(), &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<IBStream*>(s));
  EXPECT_EQ(s->vtbl->queryInterface(s, IBStream::iid.data(), &obj), kResultOk);
  EXPECT_EQ(s->RefCount(), 3u);
  // Set to a non-null value first, so the check below proves that a failed query clears it.
  obj = s;
  EXPECT_EQ(s->vtbl->queryInterface(s, IPluginBase::iid.data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(s->vtbl->release(s), 2u);
  EXPECT_EQ(s->vtbl->release(s), 1u);
  EXPECT_EQ(s->vtbl->release(s), 0u);  // freed; the sanitizer run checks nothing leaks
}

TEST(MemoryStream, RoundTripsThroughTheStreamWrapper) {
  Stream s = make();
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
  StreamWrapper w(s.get());
  ASSERT_TRUE(w.Write(bytes).err.Ok());
  ASSERT_TRUE(w.Seek(2, kIBSeekSet).Ok());
  // ReadAll starts at the current position, so after the seek to 2 it returns 3 to 7.
  auto rest = w.ReadAll();
  ASSERT_TRUE(rest.Ok());
  EXPECT_EQ(*rest, std::vector<uint8_t>(bytes.begin() + 2, bytes.end()));
  // Writing needs no seek support. The result is compared through Bytes, since this stream cannot
  // be rewound for reading.
  Stream flat = make(false);
  StreamWrapper f(flat.get());
  ASSERT_TRUE(f.Write(bytes).err.Ok());
  EXPECT_EQ(std::vector<uint8_t>(flat->Bytes().begin(), flat->Bytes().end()), bytes);
}

}  // namespace
}  // namespace pelmor::vst3
