// The saved state of a crosstalk-shaped processor: eleven parameter records
// and the program bank as custom data.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "bank_fixture.h"
#include "framework/state/manager.h"

namespace pelmor::programbank {
namespace {

// Reads a little-endian value of at most 8 bytes at a byte offset. The bytes gather in the low end
// of u, and the copy takes the first sizeof(T) bytes of it, which are the low ones on a
// little-endian host.
template <class T>
T At(const std::vector<uint8_t>& b, size_t off) {
  uint64_t u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(b.at(off + i)) << (8 * i);
  T v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// The manager keeps a pointer to the registry and both callbacks hold fx by reference, so the
// fixture must outlive the returned manager.
state::Manager ManagerFor(testing::CrosstalkLike& fx) {
  state::Manager m(&fx.registry);
  m.SetCustomSaveFunc([&fx](state::Writer& w) { return fx.bank->Save(w); });
  m.SetCustomLoadFunc([&fx](state::Reader& r) { return fx.bank->Load(r); });
  return m;
}

TEST(StateGolden, ElevenParametersAndTheBankSaveTo322Bytes) {
  testing::CrosstalkLike fx;
  // This edit is made under program 0 and the switch stores it there. The later 0.3 is never
  // followed by a switch, so it appears in parameter record 5 while the bank still holds the
  // factory value for program 1.
  fx.controls[9]->SetNormalized(0.1);
  fx.SelectProgram(1);
  fx.controls[5]->SetNormalized(0.3);

  state::Manager m = ManagerFor(fx);
  auto saved = m.SaveBytes();
  ASSERT_TRUE(saved.Ok());
  const std::vector<uint8_t>& b = *saved;
  // 14 header bytes, 11 records of 12 (a 4-byte id and an 8-byte value) up to 146, a 4-byte
  // marker, an 8-byte length, then the 164-byte bank from 158: 322.
  ASSERT_EQ(b.size(), 322u);

  EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "PELMOR");
  EXPECT_EQ(At<uint32_t>(b, 6), 2u) << "version";
  EXPECT_EQ(At<int32_t>(b, 10), 11) << "parameter count";
  for (uint32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(At<uint32_t>(b, 14 + 12 * i), i) << "record " << i << " id";
    const auto* p = fx.registry.Get(i);
    EXPECT_EQ(At<uint64_t>(b, 18 + 12 * i), std::bit_cast<uint64_t>(p->GetNormalized())) << "record " << i << " value";
  }
  EXPECT_EQ(At<double>(b, 18 + 12 * 5), 0.3);
  EXPECT_EQ(At<double>(b, 18 + 12 * 10), 1) << "program parameter shows program 1";
  EXPECT_EQ(At<uint32_t>(b, 146), 1u) << "custom marker";
  EXPECT_EQ(At<uint64_t>(b, 150), 164u) << "custom length";
  EXPECT_EQ(std::string(b.begin() + 158, b.begin() + 162), "PB01");
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t c = 0; c < 10; ++c) {
      const double expect = p == 0 && c == 9 ? 0.1 : testing::Factory(p, c);
      EXPECT_EQ(At<double>(b, 162 + 8 * static_cast<size_t>(p * 10 + c)), expect) << "program " << p << " control " << c;
    }
  }

  auto again = m.SaveBytes();
  EXPECT_EQ(*again, b) << "saving twice gives identical bytes";

  testing::CrosstalkLike other;
  state::Manager back = ManagerFor(other);
  ASSERT_FALSE(back.LoadBytes(b));
  EXPECT_EQ(*back.SaveBytes(), b) << "a loaded state saves to the same bytes";
}

TEST(StateGolden, AStateWithABadBankChangesNeitherParametersNorBank) {
  testing::CrosstalkLike source;
  // Makes the parameter records differ from a fresh fixture. They come before the bank in the
  // bytes, so a loader that applied them before checking the bank would be caught.
  source.controls[0]->SetNormalized(0.99);
  std::vector<uint8_t> good = *ManagerFor(source).SaveBytes();

  std::vector<std::vector<uint8_t>> bad;
  bad.push_back(good);
  bad.back()[159] = 'X';  // tag
  bad.push_back(good);
  const double big = 1.5;
  std::memcpy(bad.back().data() + 162 + 8 * 3, &big, 8);  // value out of range
  // The cuts fall one byte before the end, among the bank values, right after the tag, right after
  // the length, and between marker and length.
  for (size_t cut : {321u, 300u, 162u, 158u, 150u}) bad.emplace_back(good.begin(), good.begin() + cut);

  for (size_t i = 0; i < bad.size(); ++i) {
    testing::CrosstalkLike fx;
    state::Manager m = ManagerFor(fx);
    const std::vector<uint8_t> before = *m.SaveBytes();
    EXPECT_TRUE(m.LoadBytes(bad[i])) << i;
    EXPECT_EQ(*m.SaveBytes(), before) << i << ": parameters and bank as they were";
  }
}

}  // namespace
}  // namespace pelmor::programbank
