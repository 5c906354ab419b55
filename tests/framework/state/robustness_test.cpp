#include <gtest/gtest.h>

#include <random>

#include "support/allocation_meter.h"
#include "framework/state/manager.h"
#include "framework/state/state_fixture.h"

namespace pelmor::state {
namespace {

using testing::Blob;

constexpr size_t kCustomSize = 164;

// A custom block of a fixed size, like the program bank's: at most one byte
// more than a valid block is read, and a wrong size or tag is refused.
struct FixedBlock {
  std::vector<uint8_t> data = std::vector<uint8_t>(kCustomSize, 0x5A);
  core::Error Load(Reader& r) {
    std::array<uint8_t, kCustomSize + 1> buf;
    core::Result<size_t> n = ReadAtMost(r, buf);
    if (!n.Ok()) return n.Err();
    if (*n == 0) return {};
    if (*n != kCustomSize || buf[0] != 'P') return ErrInvalidFormat;
    data.assign(buf.begin(), buf.begin() + kCustomSize);
    return {};
  }
};

// Loads `blob` into a fresh registry set to distinctive values and checks the
// invariants: no crash, allocation bounded by the input, nothing changed on error.
void CheckLoad(const std::vector<uint8_t>& blob, const char* what, size_t index) {
  auto reg = testing::ElevenParameters();
  for (uint32_t id = 0; id <= 10; ++id) reg->Get(id)->SetNormalized(id / 16.0);
  const auto before = testing::Snapshot(*reg);
  FixedBlock block;
  const auto blockBefore = block.data;
  Manager m(reg.get());
  m.SetCustomLoadFunc([&](Reader& r) { return block.Load(r); });

  pelmor::testing::AllocationMeter meter;
  core::Error err = m.LoadBytes(blob);
  const pelmor::testing::AllocationReport alloc = meter.Stop();

  // Kept records take 16 bytes per 12-byte record; error texts a few hundred bytes.
  const size_t bound = 8 * blob.size() + 4096;
  ASSERT_LE(alloc.largestBytes, bound) << what << " #" << index << " (" << blob.size() << " bytes)";
  ASSERT_LE(alloc.totalBytes, 2 * bound) << what << " #" << index;
  if (err) {
    ASSERT_EQ(testing::Snapshot(*reg), before) << what << " #" << index << ": " << err.Text();
    ASSERT_EQ(block.data, blockBefore) << what << " #" << index;
  } else {
    for (const auto& p : reg->All()) {
      const double v = p->GetNormalized();
      ASSERT_TRUE(v >= 0 && v <= 1) << what << " #" << index;
    }
  }
}

std::vector<uint8_t> ValidState() {
  auto reg = testing::ElevenParameters();
  Manager m(reg.get());
  m.SetCustomSaveFunc([](Writer& w) {
    std::vector<uint8_t> b(kCustomSize, 0x33);
    b[0] = 'P';
    return WriteAll(w, b);
  });
  return *m.SaveBytes();
}

TEST(StateRobustness, TruncationAtEveryOffsetFailsAndChangesNothing) {
  const std::vector<uint8_t> valid = ValidState();
  ASSERT_EQ(valid.size(), 322u);
  CheckLoad(valid, "whole", 0);
  for (size_t cut = 0; cut < valid.size(); ++cut) {
    std::vector<uint8_t> blob(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(cut));
    auto reg = testing::ElevenParameters();
    Manager m(reg.get());
    FixedBlock block;
    m.SetCustomLoadFunc([&](Reader& r) { return block.Load(r); });
    EXPECT_TRUE(m.LoadBytes(blob)) << "a state cut at " << cut << " must not load";
    CheckLoad(blob, "truncated", cut);
  }
}

TEST(StateRobustness, SeededRandomAndMutatedBlobsNeverCrashOrOverAllocate) {
  std::mt19937_64 rng(20240611);
  const std::vector<uint8_t> valid = ValidState();
  auto byte = [&] { return static_cast<uint8_t>(rng()); };

  for (size_t i = 0; i < 3000; ++i) {  // flipped and replaced bytes
    std::vector<uint8_t> blob = valid;
    const size_t flips = 1 + rng() % 4;
    for (size_t k = 0; k < flips; ++k) blob[rng() % blob.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    if (rng() % 3 == 0) blob[rng() % blob.size()] = byte();
    CheckLoad(blob, "mutated", i);
  }
  for (size_t i = 0; i < 3000; ++i) {  // random bytes, some behind a valid header
    std::vector<uint8_t> blob;
    if (i % 2 == 0) blob = Blob().Header(1 + static_cast<uint32_t>(rng() % 2), static_cast<int32_t>(rng())).bytes;
    const size_t n = rng() % 400;
    for (size_t k = 0; k < n; ++k) blob.push_back(byte());
    CheckLoad(blob, "random", i);
  }
  // Huge counts and lengths with little data behind them.
  const int32_t counts[] = {INT32_MAX, INT32_MAX - 1, 1 << 30, 100000, -1, INT32_MIN};
  const uint64_t lengths[] = {UINT64_MAX, kMaxCustomLength, kMaxCustomLength + 1, 1ull << 40, 165, 0};
  size_t index = 0;
  for (int32_t count : counts) {
    Blob b = Blob().Header(2, count);
    for (int k = 0; k < 5; ++k) b.Record(static_cast<uint32_t>(k), 0.5);
    CheckLoad(b.bytes, "huge count", index++);
  }
  for (uint64_t length : lengths) {
    for (uint32_t version : {1u, 2u}) {
      Blob b = Blob().Header(version, 1).Record(3, 0.25).U32(1).U64(length).Raw("P0123456789");
      CheckLoad(b.bytes, "huge length", index++);
    }
  }
}

}  // namespace
}  // namespace pelmor::state
