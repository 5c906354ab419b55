// The built Auralind.so driven as an LV2 host drives it: its ports, any run
// length, hosts without features, the order of distance changes, the state
// and every kind of garbage on its ports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "auralind/lv2/module_host.h"
#include "auralind/lv2/ports.h"
#include "support/allocation_meter.h"

namespace auralind::lv2_test {
namespace {

// Most tests here compare whole rendered signals for exact equality, so one instance's audio is
// the expected value for another's. render() writes the control ports of a fresh instance before
// its first block and returns both output channels. Where the order of changes matters, a test
// keeps its own Plugin and calls Run(0) between port writes, so that each change is taken up in a
// separate run. State passes from one instance to another through a StateStore.
constexpr double kRate = 48000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives an empty string when the command cannot be started, and drops its exit status, so callers
// must judge success by the text itself.
std::string commandOutput(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// The output of a fresh instance whose ports hold `settings` from the start.
std::array<std::vector<float>, 2> render(const Module& m, const std::vector<std::pair<uint32_t, float>>& settings,
                                         uint32_t block = 512, bool features = true) {
  Plugin p(m, kRate, features);
  EXPECT_TRUE(p.Ok());
  for (auto [port, value] : settings) p.Control(port) = value;
  // 6000 is 11 * 512 + 368, so the default block length does not divide the signal evenly.
  return p.Process(Signal(6000), block);
}

TEST(LV2Module, PortsKeepTheirIndicesAndSymbols) {
  const char* symbols[] = {"in_l",   "in_r",     "out_l",     "out_r",  "loudspeaker_distance",
                           "listener_distance",  "recursion_steps",   "attenuation",  "filter_frequency",
                           "filter_gain",        "output_gain",       "enabled",      "agc",   "latency"};
  // A fatal check, because the loop below indexes `symbols` by the size of the port table.
  ASSERT_EQ(lv2::ports.size(), std::size(symbols));
  for (size_t i = 0; i < lv2::ports.size(); ++i) EXPECT_EQ(lv2::ports[i].Symbol, symbols[i]) << i;
  const uint32_t ids[] = {kLoudspeakerDistance, kListenerDistance, kRecursionSteps, kAttenuation, kFilterFrequency,
                          kFilterGain,          kOutputGain,       kBypass,         kAGC};
  // Ports 4 to 12 are the controls, so port 4 pairs with ids[0] and port 12 with ids[8].
  for (uint32_t p = 4; p <= 12; ++p) EXPECT_EQ(lv2::ports[p].ParameterID, ids[p - 4]) << p;
  // Port 11, "enabled", carries kBypass, so its sense is turned round: 1 on the port means no
  // bypass.
  EXPECT_TRUE(lv2::ports[lv2::kEnabledPort].Inverted);
}

TEST(LV2Module, ExportsOnlyItsEntryAndLinksNoXNorFonts) {
  const std::string dynamic = commandOutput(std::string("readelf -dW ") + kModule);
  // If readelf failed, its empty output would pass each of the absence checks below; finding
  // NEEDED first rules that out.
  ASSERT_NE(dynamic.find("NEEDED"), std::string::npos) << dynamic;
  for (const char* lib : {"libxcb", "libfreetype", "libX11", "libssl", "libcrypto"}) {
    EXPECT_EQ(dynamic.find(lib), std::string::npos) << lib << "\n" << dynamic;
  }
  const std::string symbols = commandOutput(std::string("nm -D --defined-only ") + kModule + " | awk '{print $3}'");
  // The whole output is compared, so a second exported symbol adds a line and fails the test.
  EXPECT_EQ(symbols, "lv2_descriptor\n");
}

TEST(LV2Module, AnyRunLengthGivesTheSameAudio) {
  Module m;
  const auto reference = render(m, {}, 512);
  EXPECT_NE(reference[0], Signal(6000)[0]) << "the effect changes the sound";
  for (uint32_t block : {1u, 7u, 4096u, 4097u, 6000u}) EXPECT_EQ(render(m, {}, block), reference) << block;
  EXPECT_EQ(render(m, {}, 1, false), reference) << "a host with no features";
}

TEST(LV2Module, GarbageOnAControlPortNeverReachesTheCascade) {
  Module m;
  const auto defaults = render(m, {});
  std::vector<std::pair<uint32_t, float>> nan;
  for (uint32_t p = 4; p <= 12; ++p) nan.push_back({p, kNaN});
  EXPECT_EQ(render(m, nan), defaults) << "NaN leaves every value as it was";

  // Each garbage value must sound exactly like its clamped partner: 1e9 recursion steps play as
  // 16, and -3 as 1. The enabled port acts as a switch, where -5 counts as 0 but 0.3 already
  // counts as 1.
  const struct {
    uint32_t port;
    float garbage, clamped;
  } cases[] = {
      {lv2::kLoudspeakerDistancePort, kInf, 500},   {lv2::kListenerDistancePort, -kInf, 1},
      {lv2::kRecursionStepsPort, 1e9f, 16},         {lv2::kRecursionStepsPort, -3, 1},
      {lv2::kAttenuationPort, 20, 1e-9f},           {lv2::kFilterFrequencyPort, 1e7f, 20000},
      {lv2::kFilterGainPort, -kInf, -20},           {lv2::kOutputGainPort, 99, 3},
      {lv2::kEnabledPort, -5, 0},                   {lv2::kEnabledPort, kInf, 1},
      {lv2::kEnabledPort, 0.3f, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render(m, {{c.port, c.garbage}}), render(m, {{c.port, c.clamped}})) << c.port << " " << c.garbage;
  }
}

TEST(LV2Module, AHostMayLeaveEveryPortUnconnected) {
  Module m;
  Plugin p(m, kRate);
  ASSERT_TRUE(p.Ok());
  for (uint32_t port = 0; port < 14; ++port) p.Connect(port, nullptr);
  // These three runs have no expectation of their own; they pass by returning with nothing
  // connected, from zero frames up to 1048576.
  p.Run(0);
  p.Run(512);
  p.Run(1 << 20);
  // One audio port missing: the outputs it can reach are silent.
  p.ConnectAll();
  // Only the right input is missing, yet both outputs must be silent: the left channel may not
  // play on alone.
  p.Connect(lv2::kInR, nullptr);
  const auto silent = p.Process(Signal(600), 512);
  EXPECT_EQ(silent[0], std::vector<float>(600, 0.0f));
  EXPECT_EQ(silent[1], std::vector<float>(600, 0.0f));
  // Connected again, it runs on from where the ports left it.
  p.ConnectAll();
  EXPECT_NE(p.Process(Signal(600), 512)[0], std::vector<float>(600, 0.0f));
}

TEST(LV2Module, UnknownPortIndicesAreIgnored) {
  Module m;
  Plugin p(m, kRate);
  ASSERT_TRUE(p.Ok());
  // NaN equals nothing, itself included, so junk that reached the audio would break the comparison
  // below. Index 14 is the first one past the last port.
  float junk[4] = {kNaN, kNaN, kNaN, kNaN};
  for (uint32_t port : {14u, 15u, 1000u, UINT32_MAX}) p.Connect(port, junk);
  EXPECT_EQ(p.Process(Signal(6000), 512), render(m, {}));
}

TEST(LV2Module, LongRunsAreCutIntoPieces) {
  Module m;
  Plugin whole(m, kRate, true, 1 << 20), pieces(m, kRate, true, 1 << 20);
  const auto signal = Signal(1 << 20, 3);
  const auto a = whole.Process(signal, 1 << 20);
  // 1048576 frames are 1048 * 1000 + 576, so the pieces do not divide the signal evenly.
  const auto b = pieces.Process(signal, 1000);
  EXPECT_EQ(a, b);
  whole.Run(0);
  EXPECT_EQ(whole.Latency(), 0.0f);
}

TEST(LV2Module, UnsupportedSampleRatesAreRefused) {
  Module m;
  // NaN fails every ordered comparison, so a range check that only asks whether the rate is too
  // low or too high would let it through.
  for (double rate : {0.0, -48000.0, 1e9, std::nan("")}) {
    EXPECT_EQ(m.Descriptor()->instantiate(m.Descriptor(), rate, "/", nullptr), nullptr) << rate;
  }
}

// Impossible geometry: loudspeakers 500 cm apart, listener 150 cm from each.
// The distance changed last wins: listener last gives (300, 150), loudspeaker
// last (500, 250). Both sound alike (the loudspeakers stand at the listener's
// sides either way); the listener distance shows when the loudspeakers then
// move to 200 cm: (200, 150) and (200, 250).
constexpr float kWide = 500, kNear = 150, kThen = 200;

class LV2Distances : public testing::Test {
 protected:
  // Moves the loudspeakers to kThen in a run of its own, then processes.
  std::array<std::vector<float>, 2> thenCloser(Plugin& p) {
    p.Control(lv2::kLoudspeakerDistancePort) = kThen;
    // The zero-length run takes up the new distance before any audio is processed.
    p.Run(0);
    return p.Process(Signal(6000), 512);
  }
  // The instance after loudspeaker and listener changes in separate runs,
  // loudspeaker last when `speakerLast`.
  void changeBoth(Plugin& p, bool speakerLast) {
    // The first run takes up the default port values, so the writes that follow count as changes.
    p.Run(0);
    // With `speakerLast` the listener goes to 150 first and the loudspeakers to 500 after it,
    // which gives (500, 250); otherwise the order is reversed and gives (300, 150).
    p.Control(speakerLast ? lv2::kListenerDistancePort : lv2::kLoudspeakerDistancePort) = speakerLast ? kNear : kWide;
    p.Run(0);
    p.Control(speakerLast ? lv2::kLoudspeakerDistancePort : lv2::kListenerDistancePort) = speakerLast ? kWide : kNear;
    p.Run(0);
  }

  // Must stay declared before the two references: members are initialised in declaration order,
  // and both renders use the module.
  Module m;
  const std::array<std::vector<float>, 2> listenerWon =
      render(m, {{lv2::kLoudspeakerDistancePort, kThen}, {lv2::kListenerDistancePort, kNear}});
  // 250 is half of kWide, the least listener distance that loudspeakers 500 apart allow.
  const std::array<std::vector<float>, 2> speakerWon =
      render(m, {{lv2::kLoudspeakerDistancePort, kThen}, {lv2::kListenerDistancePort, 250}});
};

TEST_F(LV2Distances, TheDistanceChangedLastResolvesAnImpossibleGeometry) {
  // If the two references sounded alike, the expectations below could not tell which distance had
  // won.
  ASSERT_NE(listenerWon, speakerWon);
  {
    Plugin p(m, kRate);
    p.Run(0);
    p.Control(lv2::kLoudspeakerDistancePort) = kWide;
    p.Control(lv2::kListenerDistancePort) = kNear;
    p.Run(0);
    EXPECT_EQ(thenCloser(p), listenerWon) << "both in one run: the listener counts as later";
  }
  for (bool speakerLast : {false, true}) {
    Plugin p(m, kRate);
    changeBoth(p, speakerLast);
    EXPECT_EQ(thenCloser(p), speakerLast ? speakerWon : listenerWon) << speakerLast;
  }
}

TEST_F(LV2Distances, StateKeepsTheDistanceChangedLastAndNothingElse) {
  Plugin a(m, kRate);
  changeBoth(a, true);
  StateStore saved;
  ASSERT_EQ(a.Save(saved), LV2_STATE_SUCCESS);
  ASSERT_EQ(saved.size(), 1u);
  // Four tag bytes and one that tells which distance changed last; the distances themselves are
  // not stored.
  EXPECT_EQ(saved.begin()->second.bytes.size(), 5u) << "the ports hold every value";
  EXPECT_EQ(saved.begin()->second.type, a.Map().Map("http://lv2plug.in/ns/ext/atom#Chunk"));

  // Reopened as a host does: state first, then the saved port values.
  const auto reopen = [&](const StateStore* state) {
    Plugin b(m, kRate);  // maps the same URIs in the same order: the keys agree
    if (state != nullptr) {
      EXPECT_EQ(b.Restore(*state), LV2_STATE_SUCCESS);
    }
    // Both ports change before the first run, which by itself lets the listener win, so only the
    // restored state can make the loudspeaker win.
    b.Control(lv2::kLoudspeakerDistancePort) = kWide;
    b.Control(lv2::kListenerDistancePort) = kNear;
    b.Run(0);
    return thenCloser(b);
  };
  EXPECT_EQ(reopen(&saved), speakerWon);
  // The counterpart without state shows that the result above comes from the restore and not from
  // the port values.
  EXPECT_EQ(reopen(nullptr), listenerWon);
}

TEST_F(LV2Distances, ForeignOrTruncatedStateIsRefusedAndChangesNothing) {
  Plugin probe(m, kRate);
  StateStore good;
  ASSERT_EQ(probe.Save(good), LV2_STATE_SUCCESS);
  // Key and type are taken from a real save, so that each case below is found under the right key
  // and refused for its own fault.
  const uint32_t key = good.begin()->first;
  const uint32_t chunk = good.begin()->second.type;

  // The last case has the right tag and length, so its type is what must refuse it.
  const struct {
    const char* what;
    StoredValue value;
    LV2_State_Status status;
  } cases[] = {
      {"empty", {{}, chunk, 0}, LV2_STATE_ERR_NO_PROPERTY},
      {"truncated", {{'X', 'T', 'L', 'D'}, chunk, 0}, LV2_STATE_ERR_UNKNOWN},
      {"one byte too many", {{'X', 'T', 'L', 'D', 0, 0}, chunk, 0}, LV2_STATE_ERR_UNKNOWN},
      {"foreign magic", {{'P', 'B', '0', '1', 0}, chunk, 0}, LV2_STATE_ERR_UNKNOWN},
      {"no such distance", {{'X', 'T', 'L', 'D', 2}, chunk, 0}, LV2_STATE_ERR_UNKNOWN},
      {"another type", {{'X', 'T', 'L', 'D', 1}, chunk + 7, 0}, LV2_STATE_ERR_BAD_TYPE},
  };
  for (const auto& c : cases) {
    // Loudspeaker last: a refused state must not turn that round.
    Plugin p(m, kRate);
    changeBoth(p, true);
    StateStore store{{key, c.value}};
    EXPECT_EQ(p.Restore(store), c.status) << c.what;
    EXPECT_EQ(thenCloser(p), speakerWon) << c.what;
  }
}

TEST(LV2Module, WithoutURIDMapTheStateAsksForTheFeature) {
  Module m;
  // State keys and types are numbers from the host's URID map, so without that feature neither
  // saving nor restoring can name the property.
  Plugin p(m, kRate, false);
  ASSERT_TRUE(p.Ok());
  StateStore store;
  EXPECT_EQ(p.Save(store), LV2_STATE_ERR_NO_FEATURE);
  EXPECT_EQ(p.Restore(store), LV2_STATE_ERR_NO_FEATURE);
  EXPECT_TRUE(store.empty());
}

TEST(LV2Module, BypassThroughEnabledGivesTheInput) {
  Module m;
  const auto signal = Signal(6000);
  // Exact equality means that bypass adds neither delay nor rounding, even in runs of a single
  // frame.
  for (uint32_t block : {1u, 512u}) EXPECT_EQ(render(m, {{lv2::kEnabledPort, 0}}, block), signal) << block;
}

TEST(LV2Module, RunAllocatesNothingWhileThePortsChange) {
  Module m;
  Plugin p(m, kRate);
  const auto signal = Signal(4096);
  // Runs ahead of the measurement, so that the vectors Process returns are not counted; the
  // measured part calls only Control and Run.
  p.Process(signal, 512);
  const size_t allocations = pelmor::testing::AllocationsDuring([&] {
    for (int i = 0; i < 64; ++i) {
      p.Control(lv2::kLoudspeakerDistancePort) = 50.0f + float(i);
      // Goes through 1 to 16 four times in the 64 rounds, so the count also drops from 16 back to
      // 1 between runs.
      p.Control(lv2::kRecursionStepsPort) = float(1 + i % 16);
      p.Control(lv2::kFilterFrequencyPort) = 500.0f + 100.0f * float(i);
      p.Control(lv2::kEnabledPort) = float(i % 2);
      // Every third round runs a single frame, so changes arrive after short runs as well as long
      // ones.
      p.Run(i % 3 == 0 ? 1 : 512);
    }
    p.Run(1 << 16);
  });
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace auralind::lv2_test
