/*
 * Tests how a bank moves control values in and out of its programs, and how it saves and loads
 * them as one block. An edit lives in the control until a switch stores it under the program being
 * left; saving writes the stored values, not the live ones. Refused selections and failed loads
 * must leave the block byte for byte the same, so many tests compare a block taken before with one
 * taken after.
 */
#include "programbank/bank.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "bank_fixture.h"
#include "core/fatal.h"
#include "vst3/error_codes.h"

namespace pelmor::programbank {
namespace {

using testing::CrosstalkLike;
using testing::Factory;

std::vector<uint8_t> Block(const Bank& b) {
  state::BytesWriter w;
  EXPECT_FALSE(b.Save(w));
  return w.Take();
}

// Cells follow the 4-byte tag as little-endian doubles, program by program. Program 1, control 3
// is cell 13 and starts at byte 4 + 8 * 13 = 108. A block that is too short makes at() throw
// instead of reading past its end.
double ValueAt(const std::vector<uint8_t>& block, size_t cell) {
  uint64_t bits = 0;
  for (size_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(block.at(4 + 8 * cell + i)) << (8 * i);
  return std::bit_cast<double>(bits);
}

TEST(Bank, ANewBankSavesTheFactoryValuesProgramByProgram) {
  CrosstalkLike fx;
  const std::vector<uint8_t> block = Block(*fx.bank);
  // 4 tag bytes plus 2 programs of 10 controls at 8 bytes each: 4 + 160 = 164.
  ASSERT_EQ(block.size(), 164u);
  EXPECT_EQ(fx.bank->BlockSize(), 164u);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "PB01");
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t c = 0; c < 10; ++c) EXPECT_EQ(ValueAt(block, static_cast<size_t>(p * 10 + c)), Factory(p, c));
  }
}

TEST(Bank, EditsAreKeptPerProgramAcrossSwitches) {
  // Without a bound selector the bank has to remember the current program by itself, and the
  // results must be the same.
  for (bool selector : {true, false}) {
    CrosstalkLike fx(selector);
    fx.SelectProgram(1);
    EXPECT_EQ(fx.controls[3]->GetNormalized(), Factory(1, 3)) << "selecting loads the program's values";
    fx.controls[3]->SetNormalized(0.9);
    fx.SelectProgram(0);
    EXPECT_EQ(fx.controls[3]->GetNormalized(), Factory(0, 3));
    fx.SelectProgram(1);
    EXPECT_EQ(fx.controls[3]->GetNormalized(), 0.9) << "the edit comes back, not the factory value";
    EXPECT_EQ(fx.bank->Stored(1, 3), 0.9);
  }
}

TEST(Bank, SelectingTheCurrentOrAMissingProgramDoesNothing) {
  CrosstalkLike fx;
  fx.controls[0]->SetNormalized(0.77);
  // The 0.77 is not in this block, since no switch has stored it. Had a refused Select stored the
  // controls anyway, cell 0 would change and the comparison below would fail.
  const auto before = Block(*fx.bank);
  for (int32_t index : {0, 2, -1, INT32_MAX, INT32_MIN}) {
    fx.bank->Select(index);
    EXPECT_EQ(fx.controls[0]->GetNormalized(), 0.77) << index;
    EXPECT_EQ(Block(*fx.bank), before) << index << ": nothing stored";
    EXPECT_EQ(fx.bank->Active(), 0);
  }
  EXPECT_TRUE(std::isnan(fx.bank->Stored(2, 0)));
  EXPECT_TRUE(std::isnan(fx.bank->Stored(0, 10)));
  EXPECT_TRUE(std::isnan(fx.bank->Stored(-1, 0)));
}

TEST(Bank, TheSelectorNamesTheProgramBeingLeft) {
  CrosstalkLike fx;
  fx.program->SetPlain(1);  // the host moved the program parameter without a Select
  fx.controls[2]->SetNormalized(0.5);
  // The selector already shows 1, so selecting 0 is a real switch: the controls go into program 1
  // first, then program 0 is loaded over them.
  fx.bank->Select(0);
  EXPECT_EQ(fx.bank->Stored(1, 2), 0.5) << "values go to the program the selector shows";
  EXPECT_EQ(fx.bank->Stored(0, 2), Factory(0, 2));
  EXPECT_EQ(fx.controls[2]->GetNormalized(), Factory(0, 2));
}

TEST(Bank, LoadAcceptsOnlyAnExactBlockAndKeepsTheBankOtherwise) {
  CrosstalkLike fx;
  std::vector<uint8_t> valid = Block(*fx.bank);
  for (size_t i = 0; i < 20; ++i) {
    // Runs from 1.0 down to 13/32, all different, in range and exact in binary, so a misplaced
    // cell would show in the saved block.
    const double v = 1.0 - static_cast<double>(i) / 32;
    std::memcpy(valid.data() + 4 + 8 * i, &v, 8);
  }
  // Changes cell 7 alone, so the verdict on the block depends on that one value and on a check
  // that reaches past the first cell.
  auto withValue = [&](double v) {
    std::vector<uint8_t> b = valid;
    std::memcpy(b.data() + 4 + 8 * 7, &v, 8);
    return b;
  };
  std::vector<uint8_t> longer = valid;
  longer.push_back(0);
  std::vector<uint8_t> shorter(valid.begin(), valid.end() - 1);
  std::vector<uint8_t> badTag = valid;
  badTag[3] = '2';
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool ok;
  };
  const Case cases[] = {
      {"165 bytes", longer, false},
      {"163 bytes", shorter, false},
      {"tag PB02", badTag, false},
      {"value 1.5", withValue(1.5), false},
      {"value -0.1", withValue(-0.1), false},
      {"value NaN", withValue(std::numeric_limits<double>::quiet_NaN()), false},
      {"value +inf", withValue(std::numeric_limits<double>::infinity()), false},
      {"only the tag", std::vector<uint8_t>{'P', 'B', '0', '1'}, false},
      {"values 0 and 1 are fine", withValue(0), true},
  };
  for (const Case& c : cases) {
    CrosstalkLike fresh;
    const auto before = Block(*fresh.bank);
    state::BytesReader r(c.data);
    core::Error err = fresh.bank->Load(r);
    if (!c.ok) {
      EXPECT_EQ(err.Kind(), &ErrInvalidState) << c.what;
      EXPECT_EQ(err.Text(), "invalid program bank state");
      EXPECT_EQ(Block(*fresh.bank), before) << c.what << ": the bank is as it was";
    } else {
      EXPECT_FALSE(err) << c.what;
      EXPECT_EQ(Block(*fresh.bank), c.data);
    }
  }
  CrosstalkLike fresh;
  const auto before = Block(*fresh.bank);
  // Zero bytes without a stream error count as no saved bank and succeed, whereas the 4-byte block
  // holding just the tag is refused above.
  state::BytesReader empty({});
  EXPECT_FALSE(fresh.bank->Load(empty)) << "no data loads as nothing";
  EXPECT_EQ(Block(*fresh.bank), before);
}

TEST(Bank, AfterALoadSelectStillStoresTheProgramBeingLeft) {
  CrosstalkLike fx;
  fx.controls[4]->SetNormalized(0.25);
  std::vector<uint8_t> other = Block(*fx.bank);
  // Eight zero bytes are the double 0.0, a valid value that differs from the factory values.
  for (size_t i = 0; i < 20; ++i) std::memset(other.data() + 4 + 8 * i, 0, 8);  // all zeros
  state::BytesReader r(other);
  ASSERT_FALSE(fx.bank->Load(r));
  EXPECT_EQ(fx.controls[4]->GetNormalized(), 0.25) << "loading the bank does not touch parameters";
  EXPECT_EQ(fx.bank->Active(), 0);
  // Leaving program 0 stores the live 0.25 over the zero that was just loaded. This works because
  // the load left both the controls and the active program alone.
  fx.SelectProgram(1);
  EXPECT_EQ(fx.bank->Stored(0, 4), 0.25);
  EXPECT_EQ(fx.controls[4]->GetNormalized(), 0) << "program 1 comes from the loaded block";
}

// Fails in one of two ways: it reports an error with nothing written, or it claims one byte less
// than asked without any error. The second way needs a non-empty src, or the size would wrap
// around.
class FailingWriter final : public state::Writer {
 public:
  explicit FailingWriter(bool shortWrite) : short_(shortWrite) {}
  state::IOResult Write(std::span<const uint8_t> src) override {
    if (short_) return {src.size() - 1, {}};
    return {0, vst3::ErrStreamFailure};
  }

 private:
  bool short_;
};

// Also delivers zero bytes, but with an error, which Load must not mistake for an empty stream.
class FailingReader final : public state::Reader {
 public:
  state::IOResult Read(std::span<uint8_t>) override { return {0, vst3::ErrStreamFailure}; }
};

TEST(Bank, StreamFailuresAreReturnedAndInvalidConstructionIsFatal) {
  CrosstalkLike fx;
  FailingWriter failing(false), shortW(true);
  EXPECT_EQ(fx.bank->Save(failing).Kind(), &vst3::ErrStreamFailure);
  EXPECT_EQ(fx.bank->Save(shortW).Kind(), &vst3::ErrShortWrite);
  FailingReader bad;
  EXPECT_EQ(fx.bank->Load(bad).Kind(), &vst3::ErrStreamFailure);

  EXPECT_THROW(Bank(fx.controls, -1, Factory), core::FatalError);
  EXPECT_THROW(Bank({nullptr}, 1, Factory), core::FatalError);
  // Initial values are forced into 0 to 1: 7.0 becomes 1 and NaN becomes 0.
  Bank clamped(fx.controls, 1, [](int32_t, int32_t c) {
    return c == 0 ? 7.0 : std::numeric_limits<double>::quiet_NaN();
  });
  EXPECT_EQ(clamped.Stored(0, 0), 1);
  EXPECT_EQ(clamped.Stored(0, 1), 0);
  // With no programs the block is the tag alone, and Select(0) has to return without storing or
  // loading a program.
  Bank none(fx.controls, 0, Factory);
  EXPECT_EQ(none.BlockSize(), 4u);
  none.Select(0);
}

}  // namespace
}  // namespace pelmor::programbank
