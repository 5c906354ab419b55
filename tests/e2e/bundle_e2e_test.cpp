// The built Auralind bundle as a DAW sees it: loaded with dlopen, driven only
// through its entry points and VST3 interfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bridge/host/instance.h"
#include "bridge/host/module.h"
#include "core/text.h"
#include "vst3/fake_stream.h"
#include "vst3/vst3.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

#ifdef PELMOR_BUNDLE
constexpr const char* kBundle = PELMOR_BUNDLE;
#else
constexpr const char* kBundle = "";
#endif

constexpr int32 kParameterCount = 11;
// Ids 2, 6 and 9 have no constant here; the parameter table below shows them as Recursion Steps,
// Filter Gain and AGC.
constexpr ParamID kLoudspeaker = 0, kListener = 1, kAttenuation = 3, kFilterType = 4, kFrequency = 5,
                  kOutputGain = 7, kBypass = 8, kProgram = 10;
constexpr size_t kStateSize = 322;
// This comes to 26 + 12 * 11 = 158, which leaves 322 - 158 = 164 bytes for the bank.
constexpr size_t kBankOffset = 26 + 12 * kParameterCount;  // the custom data: the program bank

std::string text(const char16* units) { return core::TakeUTF16(units); }

// Normalised form of a plain value of a continuous parameter over [min, max].
double normalized(double plain, double min, double max) { return (plain - min) / (max - min); }

// The bundle is loaded once and shared by the whole suite, while SetUp gives each test a new
// plug-in instance.
class Auralind : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (*kBundle != '\0') module = std::make_unique<LoadedModule>(kBundle);
  }
  // GoogleTest destroys each fixture object, and inst with it, before this runs, so the module
  // outlives the instances made from its factory.
  static void TearDownTestSuite() { module.reset(); }
  void SetUp() override {
    // The skip has to come first: without a bundle the module pointer is null, and factory() would
    // dereference it.
    if (*kBundle == '\0') GTEST_SKIP() << "the plug-in module is not part of this build";
    // A bundle that fails to load shows up here, with the loader's own message.
    ASSERT_NE(factory(), nullptr) << module->Error();
    PClassInfo info{};
    ASSERT_EQ(factory()->vtbl->getClassInfo(factory(), 0, &info), kResultOk);
    cid = Uid::FromBytes(info.cid);
    inst = instance();
    ASSERT_NE(inst->controller, nullptr);
    // This is a plain copy of inst's pointer, taken without adding a reference, so it must not be
    // used after inst is replaced or destroyed.
    ec = inst->controller;
  }
  static IPluginFactory* factory() { return module->Factory(); }
  // A new instance of the module's one class.
  std::unique_ptr<HostInstance> instance() const { return std::make_unique<HostInstance>(factory(), cid); }

  double value(ParamID id) const { return ec->vtbl->getParamNormalized(ec, id); }
  std::string display(ParamID id, double v) const {
    String128 s{};
    EXPECT_EQ(ec->vtbl->getParamStringByValue(ec, id, v, s), kResultOk) << id;
    return text(s);
  }
  std::string display(ParamID id) const { return display(id, value(id)); }
  std::vector<double> values() const {
    std::vector<double> out;
    // Ids run from 0 without gaps, so a value's index in the result is its parameter id.
    for (ParamID id = 0; id < kParameterCount; ++id) out.push_back(value(id));
    return out;
  }
  std::vector<uint8_t> state() const {
    FakeStream s;
    EXPECT_EQ(inst->component->vtbl->getState(inst->component, &s), kResultOk);
    return s.data;
  }
  // Takes the bytes by value because the stream keeps them; the result is returned unchecked so
  // that tests can expect a refusal.
  tresult load(std::vector<uint8_t> bytes) const {
    FakeStream s(std::move(bytes));
    return inst->component->vtbl->setState(inst->component, &s);
  }

  static inline std::unique_ptr<LoadedModule> module;
  Uid cid{};
  std::unique_ptr<HostInstance> inst;
  IEditController* ec = nullptr;
};

TEST_F(Auralind, TheFactoryOffersOneCrosstalkCancellationClass) {
  PFactoryInfo fi{};
  ASSERT_EQ(factory()->vtbl->getFactoryInfo(factory(), &fi), kResultOk);
  EXPECT_STREQ(fi.vendor, "Tarnwick");
  EXPECT_STREQ(fi.url, "");
  EXPECT_STREQ(fi.email, "");
  EXPECT_EQ(fi.flags, PFactoryInfo::kUnicode);
  ASSERT_EQ(factory()->vtbl->countClasses(factory()), 1);
  PClassInfo ci{};
  ASSERT_EQ(factory()->vtbl->getClassInfo(factory(), 0, &ci), kResultOk);
  // Saved host projects find the plug-in by this id: it never changes.
  const uint8_t cid[16] = {0x79, 0xa9, 0x51, 0xde, 0x0b, 0x14, 0x45, 0x32,
                           0x8f, 0xb6, 0x6f, 0x1d, 0x97, 0xee, 0xce, 0xdd};
  EXPECT_EQ(std::memcmp(ci.cid, cid, 16), 0);
  EXPECT_EQ(ci.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(ci.category, "Audio Module Class");
  EXPECT_STREQ(ci.name, "Crosstalk Cancellation");
  // Index 1 is just past the single class and must be refused.
  EXPECT_EQ(factory()->vtbl->getClassInfo(factory(), 1, &ci), kResultFalse);

  // One object: the controller is the component, programs are offered, MIDI mapping is not.
  char controllerClass[16];
  EXPECT_EQ(inst->component->vtbl->getControllerClassId(inst->component, controllerClass), kNotImplemented);
  EXPECT_EQ(inst->Face<IMidiMapping>(), nullptr);
  // The interface obtained here is given back by the Release at the end of the test.
  IUnitInfo* units = inst->Face<IUnitInfo>();
  ASSERT_NE(units, nullptr);
  ProgramListInfo list{};
  ASSERT_EQ(units->vtbl->getProgramListInfo(units, 0, &list), kResultOk);
  EXPECT_EQ(list.id, 0);
  EXPECT_EQ(list.programCount, 2);
  EXPECT_EQ(text(list.name), "Crosstalk Cancellation");
  String128 name{};
  ASSERT_EQ(units->vtbl->getProgramName(units, 0, 1, name), kResultOk);
  EXPECT_EQ(text(name), "Tavrin's Space");
  Release(units);
}

TEST_F(Auralind, ShowsItsElevenParametersWithTheirTextsAtTheDefaults) {
  struct Want {
    const char* title;
    const char* shortTitle;
    const char* units;
    int32 steps;
    double defaultValue;
    int32 flags;
    const char* defaultText;
  };
  // Flags are VST3 bits: 1 can be automated, 8 is a list, 0x8000 marks the program change and
  // 0x10000 the bypass. Recursion Steps has 15 steps and so 16 positions; its default 7 / 15 is
  // position 7 counted from 0 and shows as 8.
  const Want want[kParameterCount] = {
      {"Loudspeaker Distance", "Loudspe", "", 0, normalized(100, 1, 500), 1, "1 m"},
      {"Listener Distance", "Listene", "", 0, normalized(100, 1, 500), 1, "1 m"},
      {"Recursion Steps", "Steps", "", 15, 7.0 / 15, 1, "8"},
      {"Attenuation", "Att.", "dB", 0, normalized(-6, -15, 1e-9), 1, "-6.00"},
      {"Filter Type", "Filter", "", 0, 0, ParameterInfo::kIsReadOnly, "Simple Highpass"},
      {"Filter Frequency", "HS Freq", "", 0, normalized(1400, 20, 20000), 1, "1.4 kHz"},
      {"Filter Gain", "HS Gain", "dB", 0, normalized(-10, -20, 3), 1, "-10.00"},
      {"Output Gain", "Output", "dB", 0, normalized(-3, -15, 3), 1, "-3.00"},
      {"Bypass", "Bypass", "", 1, 0, 1 | 8 | 0x10000, "0"},
      {"AGC", "AGC", "", 1, 0, 1, "0"},
      {"Program", "Program", "", 1, 0, 1 | 8 | 0x8000, "Default"},
  };
  ASSERT_EQ(ec->vtbl->getParameterCount(ec), kParameterCount);
  for (int32 i = 0; i < kParameterCount; ++i) {
    ParameterInfo info;
    // Filling the struct with 0x55 exposes a field the plug-in forgets to set, which a zeroed
    // struct could hide behind a plausible 0.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(ec->vtbl->getParameterInfo(ec, i, &info), kResultOk) << i;
    const Want& w = want[i];
    EXPECT_EQ(info.id, static_cast<ParamID>(i)) << "registration order is id order";
    EXPECT_EQ(text(info.title), w.title);
    EXPECT_EQ(text(info.shortTitle), w.shortTitle) << w.title;
    EXPECT_EQ(text(info.units), w.units) << w.title;
    EXPECT_EQ(info.stepCount, w.steps) << w.title;
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, w.defaultValue) << w.title;
    EXPECT_EQ(info.unitId, kRootUnitId) << w.title;
    EXPECT_EQ(info.flags, w.flags) << w.title;
    // A fresh instance must report exactly the default it declares, not just a value close to it.
    EXPECT_EQ(value(info.id), info.defaultNormalizedValue) << w.title << " starts at its default";
    EXPECT_EQ(display(info.id), w.defaultText) << w.title;
  }
  ParameterInfo info{};
  // The count itself and -1 are the nearest indices outside the valid range 0 to 10.
  EXPECT_EQ(ec->vtbl->getParameterInfo(ec, kParameterCount, &info), kResultFalse);
  EXPECT_EQ(ec->vtbl->getParameterInfo(ec, -1, &info), kResultFalse);
}

TEST_F(Auralind, ParsesDisplayTextAndKeepsTheReadOnlyFilterType) {
  String128 s{};
  // -1 lies outside the normalised range, so it cannot be mistaken for a parsed result.
  double v = -1;
  core::PutUTF16("1.5 m", s);
  ASSERT_EQ(ec->vtbl->getParamValueByString(ec, kListener, s, &v), kResultOk);
  // The text is in metres but the parameter counts centimetres: 1.5 m is 150, or 149 / 499 when
  // normalised.
  EXPECT_EQ(v, normalized(150, 1, 500));
  core::PutUTF16("far", s);
  EXPECT_EQ(ec->vtbl->getParamValueByString(ec, kListener, s, &v), kResultFalse);
  core::PutUTF16("Tavrin's Space", s);
  ASSERT_EQ(ec->vtbl->getParamValueByString(ec, kProgram, s, &v), kResultOk);
  EXPECT_EQ(v, 1.0);
  // The host may send the read-only Filter Type a value; the plug-in keeps its one filter.
  EXPECT_EQ(ec->vtbl->setParamNormalized(ec, kFilterType, 1.0), kResultOk);
  EXPECT_EQ(value(kFilterType), 0.0);
}

TEST_F(Auralind, HasOneStereoInputAndOutputAndNoLatency) {
  IComponent* c = inst->component;
  EXPECT_EQ(c->vtbl->getBusCount(c, kAudio, kInput), 1);
  EXPECT_EQ(c->vtbl->getBusCount(c, kAudio, kOutput), 1);
  EXPECT_EQ(c->vtbl->getBusCount(c, kEvent, kInput), 0);
  BusInfo bus{};
  ASSERT_EQ(c->vtbl->getBusInfo(c, kAudio, kInput, 0, &bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  EXPECT_EQ(text(bus.name), "Stereo In");
  ASSERT_EQ(c->vtbl->getBusInfo(c, kAudio, kOutput, 0, &bus), kResultOk);
  EXPECT_EQ(text(bus.name), "Stereo Out");
  // The call takes pointers to arrays, so the constants are copied into variables that serve as
  // arrays of one.
  SpeakerArrangement stereo = arrangement::kStereo, mono = arrangement::kMono;
  EXPECT_EQ(inst->audio->vtbl->setBusArrangements(inst->audio, &stereo, 1, &stereo, 1), kResultOk);
  EXPECT_EQ(inst->audio->vtbl->setBusArrangements(inst->audio, &mono, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(inst->audio->vtbl->canProcessSampleSize(inst->audio, kSample32), kResultOk);
  EXPECT_EQ(inst->audio->vtbl->canProcessSampleSize(inst->audio, kSample64), kResultFalse);
  EXPECT_EQ(inst->audio->vtbl->getLatencySamples(inst->audio), 0u);
  EXPECT_EQ(inst->audio->vtbl->getTailSamples(inst->audio), 0u);
}

TEST_F(Auralind, AStereoImpulseIsCancelledAndABypassedBlockPassesThrough) {
  inst->Start(512, 48000);
  Block impulse(512);
  for (auto& ch : impulse.in) std::fill(ch.begin(), ch.end(), 0.0f);
  impulse.in[0][0] = 1.0f;
  ASSERT_EQ(inst->Process(impulse.data), kResultOk);
  const std::vector<float>& left = impulse.out[0];
  const std::vector<float>& right = impulse.out[1];
  for (size_t i = 0; i < left.size(); ++i) {
    ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
  }
  // The direct sound at the output gain (-3 dB), the opposite channel silent
  // until the crosstalk delay of 100 cm / 100 cm at 48 kHz.
  EXPECT_FLOAT_EQ(left[0], static_cast<float>(std::pow(10.0, -3.0 / 20)));
  // Left starts at 1 because sample 0 carries the direct sound. Before sample 9 both channels must
  // be exactly zero, not merely quiet.
  for (size_t i = 1; i < 9; ++i) EXPECT_EQ(left[i], 0.0f) << i;
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(right[i], 0.0f) << i;
  // The cancelling signal: inverted, attenuated, strongest just after the delay.
  const auto strongest = std::max_element(right.begin(), right.end(),
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  // The search compares magnitudes but returns the signed sample, so a negative value here proves
  // the inversion.
  EXPECT_LT(*strongest, 0.0f);
  EXPECT_LT(std::fabs(*strongest), left[0]);
  EXPECT_GE(strongest - right.begin(), 9);
  // The peak may come up to three samples after the delay of 9.
  EXPECT_LE(strongest - right.begin(), 12);

  // A bypassed block: the input unchanged, from the sample of the change on.
  Block bypassed(512);
  for (size_t c = 0; c < 2; ++c) {
    // The second channel runs 7 samples ahead of the first, so swapped channels would not pass as
    // unchanged.
    for (size_t i = 0; i < 512; ++i) bypassed.in[c][i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i + 7 * c)));
  }
  // The change sits at sample offset 0, so the whole block is bypassed and can be compared in
  // full.
  bypassed.changes.Add(kBypass, {{0, 1.0}});
  ASSERT_EQ(inst->Process(bypassed.data), kResultOk);
  EXPECT_EQ(bypassed.out, bypassed.in);
  EXPECT_EQ(value(kBypass), 1.0);
  EXPECT_EQ(display(kBypass), "1");

  // Back on: the cascade runs again.
  bypassed.changes.queues.clear();
  // The queue had to be emptied first, or the block would switch bypass on again at sample 0. This
  // time the new value arrives through the controller and not with the audio.
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kBypass, 0.0), kResultOk);
  ASSERT_EQ(inst->Process(bypassed.data), kResultOk);
  EXPECT_NE(bypassed.out, bypassed.in);
}

TEST_F(Auralind, TheStateIs322BytesAndRestoresParametersAndProgramEdits) {
  // Program 1 with an edit, then back to program 0 with another edit.
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kProgram, 1.0), kResultOk);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kListener, normalized(80, 1, 500)), kResultOk);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kProgram, 0.0), kResultOk);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kOutputGain, normalized(0, -15, 3)), kResultOk);
  // At this point program 0 is selected and the edit to program 1 exists only in the bank, so
  // restoring the current parameters alone would lose it.
  const std::vector<uint8_t> saved = state();
  ASSERT_EQ(saved.size(), kStateSize);
  EXPECT_EQ(std::memcmp(saved.data(), "PELMOR", 6), 0);
  EXPECT_EQ(std::memcmp(saved.data() + kBankOffset, "PB01", 4), 0);
  EXPECT_EQ(state(), saved) << "saving twice gives the same bytes";
  const std::vector<double> before = values();

  const std::unique_ptr<HostInstance> other = instance();
  FakeStream in(saved);
  ASSERT_EQ(other->component->vtbl->setState(other->component, &in), kResultOk);
  IEditController* oc = other->controller;
  for (ParamID id = 0; id < kParameterCount; ++id) {
    EXPECT_EQ(oc->vtbl->getParamNormalized(oc, id), before[id]) << id;
  }
  FakeStream again;
  ASSERT_EQ(other->component->vtbl->getState(other->component, &again), kResultOk);
  // Saving the restored instance must reproduce every byte, which also covers content that no
  // parameter shows.
  EXPECT_EQ(again.data, saved);
  // The bank came along: program 1 still holds its edited listener distance.
  ASSERT_EQ(oc->vtbl->setParamNormalized(oc, kProgram, 1.0), kResultOk);
  EXPECT_EQ(oc->vtbl->getParamNormalized(oc, kListener), normalized(80, 1, 500));
  // The controller's state is the same state.
  FakeStream controllerState;
  ASSERT_EQ(ec->vtbl->getState(ec, &controllerState), kResultOk);
  EXPECT_EQ(controllerState.data, saved);
}

TEST_F(Auralind, AMalformedStateIsRefusedAndChangesNeitherParametersNorTheBank) {
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kProgram, 1.0), kResultOk);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kAttenuation, 0.25), kResultOk);
  const std::vector<uint8_t> good = state();
  // The cases below patch this state at fixed offsets, so a different size would make them
  // meaningless.
  ASSERT_EQ(good.size(), kStateSize);
  // The state the host tries to load is another one, so a partial load would show.
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kProgram, 0.0), kResultOk);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kLoudspeaker, 0.75), kResultOk);
  const std::vector<uint8_t> current = state();
  const std::vector<double> before = values();

  // Writes the lowest byte first on any machine: 165 becomes one byte of 165 followed by seven
  // zeros.
  auto put64 = [](std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int k = 0; k < 8; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // The cuts fall at telling places: 5 is inside the six-byte magic, 100 among the parameter
  // entries, 157 and 158 just before and at the start of the bank, 162 right after the bank's own
  // magic, and 321 one byte short of complete.
  for (size_t n : {size_t{0}, size_t{5}, size_t{14}, size_t{100}, kBankOffset - 1, kBankOffset, kBankOffset + 4,
                   kStateSize - 1}) {
    cases.push_back({"truncated to " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + n)});
  }
  // A fixed seed gives the same noise in every run, so a failure can be repeated. The 322-byte
  // case has the right size and must be refused for its content.
  std::mt19937 rng(20240611);
  for (size_t n : {size_t{16}, size_t{322}, size_t{4096}}) {
    std::vector<uint8_t> noise(n);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
    cases.push_back({"random " + std::to_string(n), noise});
  }
  std::vector<uint8_t> magic = good;
  magic[0] = 'X';
  cases.push_back({"wrong magic", magic});
  std::vector<uint8_t> bankMagic = good;
  // Turns the bank's PB01 into PB02 and leaves the outer magic intact.
  bankMagic[kBankOffset + 3] = '2';
  cases.push_back({"wrong bank magic", bankMagic});
  std::vector<uint8_t> bankValue = good;
  double tooLoud = 1.5;
  uint64_t bits;
  std::memcpy(&bits, &tooLoud, 8);
  // Value 3 of the bank starts at 158 + 4 + 24 = 186. It gets the bits of 1.5, above the
  // normalised maximum of 1, while everything around it stays valid.
  put64(bankValue, kBankOffset + 4 + 8 * 3, bits);
  cases.push_back({"bank value out of range", bankValue});
  std::vector<uint8_t> bankLonger = good;
  bankLonger.push_back(0);
  // The eight bytes before the bank hold its length, normally 164. Both the length and the data
  // grow by one here, so the two agree and only the bank's fixed size is wrong.
  put64(bankLonger, kBankOffset - 8, 165);
  cases.push_back({"bank block one byte longer", bankLonger});
  std::vector<uint8_t> bankShorter = good;
  // The length is lowered but the data is not, which leaves one byte over at the end.
  put64(bankShorter, kBankOffset - 8, 163);
  cases.push_back({"bank block one byte shorter", bankShorter});

  // Each case goes in through the component and then the controller. Checking parameters and saved
  // bytes after every case pins a partial load on the input that caused it.
  for (const Case& c : cases) {
    EXPECT_EQ(load(c.bytes), kResultFalse) << c.what;
    EXPECT_EQ(values(), before) << c.what;
    EXPECT_EQ(state(), current) << c.what << ": the bank is as it was";
    FakeStream viaController(c.bytes);
    EXPECT_EQ(ec->vtbl->setState(ec, &viaController), kResultFalse) << c.what;
    EXPECT_EQ(state(), current) << c.what;
  }
  // Proves that the state the cases were built from is valid, so the refusals come from the damage
  // done to it.
  EXPECT_EQ(load(good), kResultOk) << "the good state still loads";
  EXPECT_EQ(state(), good);
}

TEST_F(Auralind, SelectingTavrinsSpaceShowsItsValues) {
  IUnitInfo* units = inst->Face<IUnitInfo>();
  ASSERT_NE(units, nullptr);
  String128 name{};
  ASSERT_EQ(units->vtbl->getProgramName(units, 0, 1, name), kResultOk);
  Release(units);
  double v = -1;
  // The program is chosen by its name, as parsing the name gives the normalised value to set.
  ASSERT_EQ(ec->vtbl->getParamValueByString(ec, kProgram, name, &v), kResultOk);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kProgram, v), kResultOk);

  EXPECT_EQ(value(kProgram), 1.0);
  EXPECT_EQ(display(kProgram), "Tavrin's Space");
  EXPECT_EQ(value(kLoudspeaker), normalized(77, 1, 500));
  EXPECT_EQ(display(kLoudspeaker), "77 cm");
  EXPECT_EQ(value(kListener), normalized(65, 1, 500));
  EXPECT_EQ(display(kListener), "65 cm");
  EXPECT_EQ(display(kAttenuation), "-1.00");
  EXPECT_EQ(display(kFrequency), "1 kHz");
  EXPECT_EQ(display(kOutputGain), "-6.00");
  // Steps and filter gain, ids 2 and 6, show the same texts as at their defaults.
  EXPECT_EQ(display(2), "8");
  EXPECT_EQ(display(6), "-10.00");
  // The conversion has to return exactly 77: 76 / 499 * 499 + 1.
  EXPECT_EQ(ec->vtbl->normalizedParamToPlain(ec, kLoudspeaker, value(kLoudspeaker)), 77.0);

  // While processing, the selection reaches the parameters with the next block.
  inst->Start(256, 44100);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kProgram, 0.0), kResultOk);
  // Program 0 is selected but not yet applied, so the old distance still shows until a block is
  // processed.
  EXPECT_EQ(display(kListener), "65 cm");
  Block b(256);
  ASSERT_EQ(inst->Process(b.data), kResultOk);
  EXPECT_EQ(display(kProgram), "Default");
  EXPECT_EQ(display(kListener), "1 m");
}

// A host that keeps its own copy of every value and sends all of them with
// each block, as Ardour does: after it loads "Tavrin's Space" during
// playback, the program plays with its own Listener Distance, not the one
// the host held before.
TEST_F(Auralind, AProgramLoadedDuringPlaybackIsAnnouncedSoTheHostDoesNotSendOldValues) {
  FakeHandler handler;
  std::vector<double> hostValues = values();
  // Plays the host's part: when told that values changed, it reads all of them again while the
  // restart call is still running.
  handler.duringRestart = [&](int32 flags) {
    if ((flags & kParamValuesChanged) != 0) hostValues = values();
  };
  ASSERT_EQ(ec->vtbl->setComponentHandler(ec, &handler), kResultOk);
  // This 1.5 m is the old value that must not return once the program is loaded. Host and plug-in
  // both hold it at first.
  hostValues[kListener] = normalized(150, 1, 500);
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kListener, hostValues[kListener]), kResultOk);
  // The reference never receives the 1.5 m, so its output shows how the program sounds
  // undisturbed.
  const std::unique_ptr<HostInstance> reference = instance();
  reference->Start(256, 48000);
  inst->Start(256, 48000);

  // Builds a block that sends flush[id] for every id at sample 0. A negative program means that no
  // program change is sent.
  auto block = [](const std::vector<double>& flush, double program) {
    auto b = std::make_unique<Block>(256);
    for (size_t c = 0; c < 2; ++c) {
      for (size_t i = 0; i < 256; ++i) b->in[c][i] = static_cast<float>(std::sin(0.03 * double(i * (c + 1))));
    }
    for (ParamID id = 0; id < flush.size(); ++id) b->changes.Add(id, {{0, flush[id]}});
    if (program >= 0) b->changes.Add(kProgram, {{0, program}});
    return b;
  };
  // The host loads the program: through the controller and in the next block.
  ASSERT_EQ(ec->vtbl->setParamNormalized(ec, kProgram, 1.0), kResultOk);
  auto first = block({}, 1.0), referenceFirst = block({}, 1.0);
  ASSERT_EQ(inst->Process(first->data), kResultOk);
  ASSERT_EQ(reference->Process(referenceFirst->data), kResultOk);
  EXPECT_EQ(first->out, referenceFirst->out);
  // The host's UI thread polls a value, then the host sends everything it holds.
  (void)value(kProgram);
  // One restart is expected over the whole sequence, and its callback has already refreshed
  // hostValues.
  EXPECT_EQ(handler.restarts, std::vector<int32>{kParamValuesChanged});
  EXPECT_EQ(hostValues[kListener], normalized(65, 1, 500));
  // Cuts off the Program value, so the block sends ids 0 to 9 only.
  hostValues.resize(kProgram);
  std::vector<double> referenceValues;
  for (ParamID id = 0; id < kProgram; ++id) {
    referenceValues.push_back(reference->controller->vtbl->getParamNormalized(reference->controller, id));
  }
  auto second = block(hostValues, -1), referenceSecond = block(referenceValues, -1);
  ASSERT_EQ(inst->Process(second->data), kResultOk);
  ASSERT_EQ(reference->Process(referenceSecond->data), kResultOk);
  // Had the host kept its old copy, the first instance would play with 150 cm here and the outputs
  // would differ.
  EXPECT_EQ(second->out, referenceSecond->out) << "Tavrin's Space with its own 65 cm";
  EXPECT_EQ(display(kListener), "65 cm");
  // The handler is a local variable while inst lives until the fixture is destroyed, so it has to
  // be detached before the test returns.
  ASSERT_EQ(ec->vtbl->setComponentHandler(ec, nullptr), kResultOk);
}

TEST_F(Auralind, CrossedInPlaceBuffersGiveTheOutputOfSeparateBuffers) {
  const std::unique_ptr<HostInstance> reference = instance();
  reference->Start(256, 48000);
  inst->Start(256, 48000);
  // Bypass on and then off takes both the plain copy and the full processing through the crossed
  // buffers.
  for (const double bypass : {1.0, 0.0}) {
    Block separate(256), crossed(256);
    for (Block* b : {&separate, &crossed}) {
      for (size_t i = 0; i < 256; ++i) {
        b->in[0][i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        b->in[1][i] = static_cast<float>(std::cos(0.11 * static_cast<double>(i)));
      }
      b->changes.Add(kBypass, {{0, bypass}});
    }
    // Output left is the host's input right buffer and output right its input left.
    crossed.outPtrs = {crossed.in[1].data(), crossed.in[0].data()};
    // Each output now shares memory with the opposite input. Writing a left output sample before
    // the right input sample at that place is read would destroy it.
    crossed.outBus.channelBuffers32 = crossed.outPtrs.data();
    ASSERT_EQ(reference->Process(separate.data), kResultOk);
    ASSERT_EQ(inst->Process(crossed.data), kResultOk);
    // The processed sound lands in the input arrays, so in[1] is compared with output left and
    // in[0] with output right.
    EXPECT_EQ(crossed.in[1], separate.out[0]) << "bypass " << bypass;
    EXPECT_EQ(crossed.in[0], separate.out[1]) << "bypass " << bypass;
  }
}

TEST_F(Auralind, SetupWhileProcessingIsRefusedAndTheAudioGoesOn) {
  inst->Start(256, 48000);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  // A plain bool is enough: only the audio thread writes it while running, and the test reads it
  // after join.
  bool finite = true;
  std::thread audio([&] {
    Block b(256);
    for (int i = 0; !stop.load(); ++i) {
      // Moving distances make every block derive new cascade delays.
      b.changes.queues.clear();
      // The distance sweeps from 0 to 0.98 in 50 steps and jumps half a sweep at sample 128. Block
      // 0, for example, goes from 0 to 0.5.
      b.changes.Add(kListener, {{0, (i % 50) / 50.0}, {128, ((i + 25) % 50) / 50.0}});
      inst->Process(b.data);
      for (const auto& ch : b.out) {
        finite = finite && std::all_of(ch.begin(), ch.end(), [](float x) { return std::isfinite(x); });
      }
      blocks.fetch_add(1);
    }
  });
  // Until join no ASSERT may be used: it would return early, and destroying a thread that is still
  // joinable ends the program.
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    // Block sizes cycle from 64 to 2048, and neither rate equals the running 48000, so a setup
    // that slipped through would change something.
    ProcessSetup setup{kRealtime, kSample32, 64 << (i % 6), i % 2 == 0 ? 44100.0 : 96000.0};
    refused += inst->audio->vtbl->setupProcessing(inst->audio, &setup) == kResultFalse;
    if (i % 20 == 0) {
      // Every twentieth attempt waits for one more finished block, which keeps the refusals spread
      // over live processing and shows that audio still advances.
      const int seen = blocks.load();
      while (blocks.load() < seen + 1) std::this_thread::yield();
    }
  }
  stop.store(true);
  audio.join();
  // Each refusal added 1, so 200 means that not a single attempt was accepted.
  EXPECT_EQ(refused, 200);
  EXPECT_TRUE(finite);

  // Stopped and deactivated, the same setup is taken.
  ASSERT_EQ(inst->audio->vtbl->setProcessing(inst->audio, 0), kResultOk);
  // Shutting down goes in the order VST3 asks for: processing stops first, then the component is
  // deactivated, and only then is a new setup allowed.
  ASSERT_EQ(inst->component->vtbl->setActive(inst->component, 0), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 1024, 96000};
  EXPECT_EQ(inst->audio->vtbl->setupProcessing(inst->audio, &setup), kResultOk);
}

}  // namespace
}  // namespace pelmor::testing
