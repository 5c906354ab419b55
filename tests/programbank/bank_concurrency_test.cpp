// One thread switches programs and edits values while another saves the
// bank: every saved block must be a moment the bank really held.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <thread>

#include "bank_fixture.h"

namespace pelmor::programbank {
namespace {

constexpr int kControls = 10;

// Exact binary fractions in [0, 1): program in the top bit, generation below.
double Encode(int32_t program, uint32_t generation) { return (program * 1048576.0 + generation) / 4194304.0; }

struct Decoded {
  int32_t program;
  uint32_t generation;
};

Decoded Decode(double v) {
  const auto raw = static_cast<uint32_t>(v * 4194304.0);
  return {static_cast<int32_t>(raw / 1048576), raw % 1048576};
}

std::vector<double> Values(const std::vector<uint8_t>& block) {
  std::vector<double> out;
  for (size_t i = 4; i + 8 <= block.size(); i += 8) {
    uint64_t bits = 0;
    for (size_t b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(block[i + b]) << (8 * b);
    out.push_back(std::bit_cast<double>(bits));
  }
  return out;
}

// Every program's ten cells come from one store of that program, and no
// program goes back to an older generation.
void CheckBlock(const std::vector<uint8_t>& block, uint32_t lastGen[2], bool monotonic) {
  ASSERT_EQ(block.size(), 164u);
  const std::vector<double> v = Values(block);
  for (int32_t p = 0; p < 2; ++p) {
    const double first = v[static_cast<size_t>(p * kControls)];
    for (int c = 1; c < kControls; ++c) ASSERT_EQ(v[static_cast<size_t>(p * kControls + c)], first) << "half-written program " << p;
    const Decoded d = Decode(first);
    ASSERT_EQ(d.program, p) << "program " << p << " holds another program's values";
    if (monotonic) {
      ASSERT_GE(d.generation, lastGen[p]) << "program " << p << " went back in time";
      lastGen[p] = d.generation;
    }
  }
}

struct Fixture {
  testing::CrosstalkLike fx;
  Fixture() {
    fx.bank = New(fx.controls, 2, [](int32_t p, int32_t) { return Encode(p, 0); });
    fx.bank->BindSelector(fx.program);
    for (auto& c : fx.controls) c->SetNormalized(Encode(0, 0));
  }
  // Edits every control of the current program to a new generation, then switches.
  void Step(uint32_t generation) {
    const int32_t p = fx.bank->Active();
    for (auto& c : fx.controls) c->SetNormalized(Encode(p, generation));
    fx.SelectProgram(1 - p);
  }
};

// Runs `step` with rising generations on a second thread until `body`
// returns false.
template <class Step, class Body>
void WhileSwitching(Step step, Body body) {
  std::atomic<bool> started{false}, stop{false};
  std::thread switcher([&] {
    started.store(true);
    for (uint32_t g = 1; !stop.load() && g < 1000000; ++g) step(g);
  });
  while (!started.load()) std::this_thread::yield();
  while (body()) {
  }
  stop.store(true);
  switcher.join();
}

TEST(BankConcurrency, EverySavedBlockIsAConsistentMoment) {
  Fixture f;
  uint32_t lastGen[2] = {0, 0};
  size_t saves = 0;
  WhileSwitching([&](uint32_t g) { f.Step(g); },
                 [&] {
                   state::BytesWriter w;
                   if (f.fx.bank->Save(w)) return false;
                   CheckBlock(w.Bytes(), lastGen, true);
                   ++saves;
                   const bool sawStores = lastGen[0] > 0 && lastGen[1] > 0;
                   return !::testing::Test::HasFatalFailure() && (saves < 20000 || (!sawStores && saves < 5000000));
                 });
  EXPECT_GT(lastGen[0], 0u) << "the saves overlapped the switching";
  EXPECT_GT(lastGen[1], 0u);
}

TEST(BankConcurrency, LoadSwapsTheWholeBankWhileProgramsSwitch) {
  Fixture f;
  // Generation 0 for both programs: valid to load at any time.
  state::BytesWriter initial;
  ASSERT_FALSE(f.fx.bank->Save(initial));
  const std::vector<uint8_t> block = initial.Bytes();
  uint32_t unused[2] = {0, 0};
  size_t rounds = 0;
  WhileSwitching([&](uint32_t g) { f.Step(g); },
                 [&] {
                   state::BytesReader r(block);
                   if (f.fx.bank->Load(r)) return false;
                   state::BytesWriter w;
                   if (f.fx.bank->Save(w)) return false;
                   CheckBlock(w.Bytes(), unused, false);
                   return !::testing::Test::HasFatalFailure() && ++rounds < 5000;
                 });
  EXPECT_EQ(rounds, 5000u);
}

}  // namespace
}  // namespace pelmor::programbank
