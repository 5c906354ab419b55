/*
 * Pins down how StreamWrapper turns a host's IBStream into counts, values and errors, using a
 * FakeStream whose result codes, limits and false counts are set by the tests. Wrappers are often
 * temporaries around one fake, so position, data and call counters carry over between calls
 * through the fake. The first half covers single operations and their error kinds; the rest covers
 * ReadAll, which reads a known length when seek and tell work and falls back to chunks when either
 * fails. Several tests count host calls, so a changed read pattern fails them even when the bytes
 * are right.
 */
#include "vst3/stream_wrapper.h"

#include <gtest/gtest.h>

#include "vst3/error_codes.h"
#include "vst3/fake_stream.h"
#include "vst3/stream_error.h"

namespace pelmor::vst3 {
namespace {

using testing::FakeStream;
using testing::Iota;

TEST(StreamWrapper, NullStreamFailsEveryOperation) {
  StreamWrapper w(nullptr);
  uint8_t buf[4] = {};
  EXPECT_TRUE(w.Read(buf).err.Is(ErrNilStream));
  EXPECT_TRUE(w.Write(buf).err.Is(ErrNilStream));
  EXPECT_TRUE(w.Seek(0, kIBSeekSet).Err().Is(ErrNilStream));
  EXPECT_TRUE(w.Tell().Err().Is(ErrNilStream));
  EXPECT_TRUE(w.ReadAll().Err().Is(ErrNilStream));
}

// A null method table counts as no stream at all, while a table with null entries counts as a
// stream whose operations fail.
TEST(StreamWrapper, MissingMethodsAreFailuresNotCrashes) {
  IBStream noTable{nullptr};
  uint8_t buf[4] = {};
  EXPECT_TRUE(StreamWrapper(&noTable).Read(buf).err.Is(ErrNilStream));
  EXPECT_TRUE(StreamWrapper(&noTable).ReadAll().Err().Is(ErrNilStream));
  const IBStreamVtbl empty{};
  IBStream noMethods{&empty};
  StreamWrapper w(&noMethods);
  // A null read entry is reported with code 3, the value that the kNotImplemented case below also
  // prints.
  EXPECT_EQ(w.Read(buf).err.Text(), "vst3: stream read failed with tresult 0x00000003");
  EXPECT_TRUE(w.Write(buf).err.Is(ErrStreamFailure));
  EXPECT_TRUE(w.Seek(0, kIBSeekEnd).Err().Is(ErrStreamFailure));
  EXPECT_TRUE(w.Tell().Err().Is(ErrStreamFailure));
  EXPECT_TRUE(w.ReadAll().Err().Is(ErrStreamFailure));
}

TEST(StreamWrapper, EmptyBuffersDoNotCallTheHost) {
  FakeStream s;
  // Failing results are set so that a stray host call would show up as an error as well as in the
  // counters.
  s.readResult = s.writeResult = kInternalError;
  StreamWrapper w(&s);
  EXPECT_TRUE(w.Read({}).err.Ok());
  EXPECT_TRUE(w.Write({}).err.Ok());
  EXPECT_EQ(s.reads + s.writes, 0);
}

TEST(StreamWrapper, HostFailuresBecomeStreamErrors) {
  struct Case {
    const char* op;
    tresult code;
    const char* text;
  };
  // The code is printed as eight hex digits of its unsigned 32-bit value, so kNoInterface, which
  // is -1 here, appears as FFFFFFFF.
  const Case cases[] = {
      {"read", kResultFalse, "vst3: stream read failed with tresult 0x00000001"},
      {"write", kInternalError, "vst3: stream write failed with tresult 0x00000004"},
      {"seek", kNotImplemented, "vst3: stream seek failed with tresult 0x00000003"},
      {"tell", kNoInterface, "vst3: stream tell failed with tresult 0xFFFFFFFF"},
  };
  for (const Case& c : cases) {
    FakeStream s(Iota(8));
    // A std::string makes == compare the text; on the const char* it would compare addresses.
    const std::string op = c.op;
    (op == "read" ? s.readResult : op == "write" ? s.writeResult : op == "seek" ? s.seekResult : s.tellResult) =
        c.code;
    StreamWrapper w(&s);
    uint8_t buf[4] = {};
    core::Error err = op == "read"    ? w.Read(buf).err
                      : op == "write" ? w.Write(buf).err
                      : op == "seek"  ? w.Seek(0, kIBSeekSet).Err()
                                      : w.Tell().Err();
    EXPECT_EQ(err.Text(), c.text) << c.op;
    EXPECT_TRUE(err.Is(ErrStreamFailure)) << c.op;
    EXPECT_EQ(err.Code(), -6) << c.op;
  }
}

TEST(StreamWrapper, ReadCountsTheHostCannotHaveDeliveredAreInvalid) {
  uint8_t buf[4] = {};
  FakeStream negative(Iota(8));
  negative.reportNegative = true;
  EXPECT_TRUE(StreamWrapper(&negative).Read(buf).err.Is(ErrInvalidLength));
  FakeStream overlong(Iota(8));
  // The host now claims 5 bytes for a 4-byte buffer; accepting that would let a caller read past
  // its end.
  overlong.reportExtra = 1;
  EXPECT_TRUE(StreamWrapper(&overlong).Read(buf).err.Is(ErrInvalidLength));
  EXPECT_TRUE(StreamWrapper(&overlong).ReadAll().Err().Is(ErrInvalidLength));
}

TEST(StreamWrapper, AShortHostWriteReportsWhatWasTaken) {
  FakeStream s;
  s.writeLimit = 100;
  const std::vector<uint8_t> bytes = Iota(200);
  // With the host taking 100 of 200 bytes, the count comes back together with the error, so a
  // caller knows how far the write got.
  const StreamCount n = StreamWrapper(&s).Write(bytes);
  EXPECT_EQ(n.count, 100);
  EXPECT_TRUE(n.err.Is(ErrShortWrite));
  EXPECT_EQ(s.writes, 1);  // no retry
  s.writeLimit = -1;
  const StreamCount full = StreamWrapper(&s).Write(bytes);
  EXPECT_EQ(full.count, 200);
  EXPECT_TRUE(full.err.Ok());
}

TEST(StreamWrapper, ReadAllReadsFromThePositionToTheEnd) {
  FakeStream s(Iota(10));
  s.pos = 4;
  auto got = StreamWrapper(&s).ReadAll();
  ASSERT_TRUE(got.Ok());
  EXPECT_EQ(*got, std::vector<uint8_t>(s.data.begin() + 4, s.data.end()));
  EXPECT_EQ(s.pos, 10);
}

TEST(StreamWrapper, ReadAllCollectsPartialReadsOfAKnownLength) {
  FakeStream s(Iota(1000));
  s.readLimit = 300;
  auto got = StreamWrapper(&s).ReadAll();
  ASSERT_TRUE(got.Ok());
  EXPECT_EQ(*got, s.data);
  // The reads bring 300, 300, 300 and 100 bytes. Since the length is known, no further read is
  // needed to find the end.
  EXPECT_EQ(s.reads, 4);
}

TEST(StreamWrapper, ReadAllAtTheEndIsEmptyAndStaysPut) {
  FakeStream s(Iota(10));
  s.pos = 10;
  auto got = StreamWrapper(&s).ReadAll();
  ASSERT_TRUE(got.Ok());
  EXPECT_TRUE(got->empty());
  EXPECT_EQ(s.pos, 10);
  EXPECT_EQ(s.reads, 0);
}

TEST(StreamWrapper, UnseekableStreamsAreReadInChunks) {
  struct Case {
    size_t size;
    int reads;
  };
  // The counts follow from a chunk of 4096 bytes: a full chunk calls for another read, a short one
  // ends the stream. So 4096 takes one full and one empty read, and 9000 takes reads of 4096, 4096
  // and 808.
  for (const Case c : {Case{0, 1}, Case{10, 1}, Case{4096, 2}, Case{8192, 3}, Case{9000, 3}}) {
    FakeStream s(Iota(c.size));
    s.seekResult = kNotImplemented;
    auto got = StreamWrapper(&s).ReadAll();
    ASSERT_TRUE(got.Ok()) << c.size;
    EXPECT_EQ(*got, s.data) << c.size;
    EXPECT_EQ(s.reads, c.reads) << c.size;
  }
  // Seek works here but tell does not. All 5000 bytes are still expected, so the failed attempt to
  // learn the length must not leave the position moved.
  FakeStream noTell(Iota(5000));
  noTell.tellResult = kResultFalse;
  auto got = StreamWrapper(&noTell).ReadAll();
  ASSERT_TRUE(got.Ok());
  EXPECT_EQ(*got, noTell.data);
}

TEST(StreamWrapper, ReadAllPassesOnReadFailures) {
  FakeStream s(Iota(10));
  s.readResult = kInternalError;
  EXPECT_TRUE(StreamWrapper(&s).ReadAll().Err().Is(ErrStreamFailure));
  // The first ReadAll failed with the length known; with seek off, the same read failure must come
  // through the chunked path.
  s.seekResult = kNotImplemented;
  EXPECT_TRUE(StreamWrapper(&s).ReadAll().Err().Is(ErrStreamFailure));
}

TEST(StreamWrapper, StreamsBeyondTheLimitAreRefused) {
  FakeStream s;
  s.data.resize(static_cast<size_t>(kMaxStreamRead) + 1);
  // The length is checked before the first read, so an oversized stream costs no read call.
  EXPECT_TRUE(StreamWrapper(&s).ReadAll().Err().Is(ErrInvalidLength));
  EXPECT_EQ(s.reads, 0);
  s.pos = 1;  // exactly at the limit from here
  // Byte 1 is the first one read from this position, so the marker shows that reading started
  // there.
  s.data[1] = 42;
  auto got = StreamWrapper(&s).ReadAll();
  ASSERT_TRUE(got.Ok());
  EXPECT_EQ(got->size(), static_cast<size_t>(kMaxStreamRead));
  EXPECT_EQ((*got)[0], 42);
}

TEST(StreamWrapper, ChunkedReadsBeyondTheLimitAreRefused) {
  FakeStream s;
  s.data.resize(static_cast<size_t>(kMaxStreamRead) + 1);
  s.seekResult = kNotImplemented;
  // Without a length up front, the excess can be noticed only while chunks accumulate, so no read
  // count is checked here.
  EXPECT_TRUE(StreamWrapper(&s).ReadAll().Err().Is(ErrInvalidLength));
}

}  // namespace
}  // namespace pelmor::vst3
