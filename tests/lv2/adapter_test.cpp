// The LV2 adapter over a small plug-in of its own (a gain with a mute
// switch and a stepped mode, 7 samples of latency, no state, no automation
// interface): the descriptor, what reaches the parameters from the ports,
// the pieces a long run is cut into, and the Turtle written for it.
#include <gtest/gtest.h>
#include <lv2/state/state.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/param/builder.h"
#include "framework/param/registry.h"
#include "framework/plugin/base_processor.h"
#include "framework/process/context.h"
#include "lv2/control_ports.h"
#include "lv2/descriptor.h"
#include "lv2/product.h"
#include "lv2/ttl.h"

namespace pelmor::lv2 {
namespace {

// Parameter IDs, which are not port indexes: kGain is 0, but its port is number 2 in kPorts.
constexpr uint32_t kGain = 0, kMute = 1, kMode = 2;

// Output = input × gain (0 while muted); remembers the longest piece it was given.
class gainProcessor final : public plugin::BaseProcessor {
 public:
  // Registers the parameters the control ports of kPorts refer to by ID. Mode has 4 steps over 1
  // to 5, which makes the five whole numbers its values.
  gainProcessor() {
    std::vector<std::unique_ptr<param::Parameter>> ps;
    ps.push_back(param::New(kGain, "Gain").Range(0, 4).Default(1).MustBuild());
    ps.push_back(param::New(kMute, "Mute").Toggle().MustBuild());
    ps.push_back(param::New(kMode, "Mode").Range(1, 5).Steps(4).Default(1).MustBuild());
    (void)Parameters().Add(std::move(ps));
  }
  int32_t GetLatencySamples() override { return 7; }
  // Reads the parameters once for each call, so one gain holds for the whole piece. Each output
  // channel needs an input channel of the same index.
  void ProcessAudio(process::Context& ctx) override {
    longest = std::max(longest, ctx.NumSamples());
    const float g = Parameters().Get(kMute)->GetNormalized() > 0.5 ? 0.0f
                                                                    : static_cast<float>(Parameters().Get(kGain)->GetPlain());
    for (size_t c = 0; c < ctx.Output.size(); ++c) {
      for (int32_t i = 0; i < ctx.NumSamples(); ++i) ctx.Output[c][size_t(i)] = ctx.Input[c][size_t(i)] * g;
    }
  }
  // Static because the tests reach the processor only through the LV2 handle. It is shared by all
  // instances and keeps its maximum, so a test must reset it before a run.
  static inline int32_t longest = 0;
};

class gainPlugin final : public plugin::Plugin {
 public:
  std::unique_ptr<plugin::Processor> CreateProcessor() const override { return std::make_unique<gainProcessor>(); }
  plugin::Info GetInfo() const override { return {"dev.test.gain", "Gain", "1", "Test", "Fx"}; }
};

// The order gives the port indexes that connect_port uses. The enabled port drives Mute turned
// round: 1 leaves the sound on, 0 mutes it. The three control inputs also set the order and number
// of a preset's values.
const std::array<Port, 6> kPorts{{
    {PortKind::AudioInput, "in", "In", 0, false, false, "", "", ""},
    {PortKind::AudioOutput, "out", "Out", 0, false, false, "", "", ""},
    {PortKind::ControlInput, "gain", "", kGain, false, true, "coef", "", ""},
    {PortKind::ControlInput, "enabled", "Enabled", kMute, true, false, "", "", ""},
    {PortKind::ControlInput, "mode", "", kMode, false, false, "", "", ""},
    {PortKind::LatencyOutput, "latency", "Latency", 0, false, false, "", "", ""},
}};

// Built on first use and then kept for the life of the program, so its address stays valid for the
// descriptors and bundles that refer to it. The 64 is the longest piece a processor is given.
const Definition& definition() {
  static const Definition def{"urn:test:gain", std::make_shared<const gainPlugin>(), kPorts, 64, nullptr};
  return def;
}

}  // namespace

// Stands outside the unnamed namespaces because it needs external linkage: the adapter gets its
// list of plug-ins from here. The span covers the one static definition, so it stays valid after
// the return.
std::span<const Definition> ProductDefinitions() { return {&definition(), 1}; }

namespace {

// Plays the LV2 host's part for one instance: instantiate, connect every port, activate, and the
// reverse on destruction. The plug-in keeps pointers to these members, so they must outlive the
// handle, and a test changes a control by assigning to the member before the next run. The
// descriptor is declared before the handle because the handle's initializer uses it.
struct host {
  const LV2_Descriptor* d = DescriptorAt(0);
  LV2_Handle h = d->instantiate(d, 48000, "", nullptr);
  std::vector<float> in = std::vector<float>(1000, 0.5f), out = std::vector<float>(1000, 9.0f);
  // The -1 here and the 9.0 in the output buffer are values no run in these tests produces, so a
  // port left unwritten shows up.
  float gain = 2, enabled = 1, mode = 3, latency = -1;

  host() {
    d->connect_port(h, 0, in.data());
    d->connect_port(h, 1, out.data());
    d->connect_port(h, 2, &gain);
    d->connect_port(h, 3, &enabled);
    d->connect_port(h, 4, &mode);
    d->connect_port(h, 5, &latency);
    d->activate(h);
  }
  // LV2 requires an active instance to be deactivated before it is cleaned up.
  ~host() {
    d->deactivate(h);
    d->cleanup(h);
  }
};

TEST(LV2Adapter, OneDescriptorPerDefinition) {
  ASSERT_NE(DescriptorAt(0), nullptr);
  EXPECT_STREQ(DescriptorAt(0)->URI, "urn:test:gain");
  // A null descriptor is how an LV2 host learns that the list has ended.
  EXPECT_EQ(DescriptorAt(1), nullptr);
  EXPECT_NE(DescriptorAt(0)->extension_data(LV2_STATE__interface), nullptr);
  EXPECT_EQ(DescriptorAt(0)->extension_data("urn:nothing"), nullptr);
}

TEST(LV2Adapter, RunsAnyLengthInPiecesAndReportsTheLatency) {
  host h;
  gainProcessor::longest = 0;
  h.d->run(h.h, 1000);
  // 1000 frames make 15 pieces of 64 and a last one of 40.
  EXPECT_EQ(gainProcessor::longest, 64) << "cut into pieces of MaxBlock";
  // Input 0.5 times gain 2 gives 1.0 in every frame, so no frame is lost or processed twice where
  // the pieces meet.
  EXPECT_EQ(h.out, std::vector<float>(1000, 1.0f));
  EXPECT_EQ(h.latency, 7.0f);
  h.enabled = 0;  // mute on
  h.d->run(h.h, 10);
  EXPECT_EQ(h.out[0], 0.0f);
  // Frame 10 still holds the 1.0 of the first run, since the second one covers frames 0 to 9.
  EXPECT_EQ(h.out[10], 1.0f) << "nothing past the run";
}

TEST(LV2Adapter, WithoutAStateCodecTheStateInterfaceSaysSo) {
  host h;
  const auto* state = static_cast<const LV2_State_Interface*>(h.d->extension_data(LV2_STATE__interface));
  // Accepts whatever it is given, so the error expected below can only come from save itself.
  const auto store = [](LV2_State_Handle, uint32_t, const void*, size_t, uint32_t, uint32_t) {
    return LV2_STATE_SUCCESS;
  };
  EXPECT_NE(state->save(h.h, store, nullptr, 0, nullptr), LV2_STATE_SUCCESS);
}

class LV2Turtle : public testing::Test {
 protected:
  // The 2 and 4 are the minor and microversion expected in the Turtle. The preset has three
  // values, one for each control input in port order: gain, enabled, mode.
  LV2Turtle() : bundle{&definition(), "Gain", "lv2:AmplifierPlugin", "Gain.so", "Gain.ttl", 2, 4,
                       {"urn:test", "Test", "Someone"}, {{"urn:test:gain#unity", "Unity", {1, 1, 1}}}, nullptr} {
    (void)params.Add(buildParams());
  }
  // The same three parameters as the processor registers, built separately because the writer
  // takes a registry and these tests create no processor.
  static std::vector<std::unique_ptr<param::Parameter>> buildParams() {
    std::vector<std::unique_ptr<param::Parameter>> ps;
    ps.push_back(param::New(kGain, "Gain").Range(0, 4).Default(1).MustBuild());
    ps.push_back(param::New(kMute, "Mute").Toggle().MustBuild());
    ps.push_back(param::New(kMode, "Mode").Range(1, 5).Steps(4).Default(1).MustBuild());
    return ps;
  }
  Bundle bundle;
  param::Registry params;
};

TEST_F(LV2Turtle, DescribesEveryPortFromItsParameter) {
  const core::Result<BundleText> text = WriteBundle(bundle, params);
  ASSERT_TRUE(text.Ok()) << text.Err().String();
  // Each text is searched for in the whole plug-in description, so a match does not show which
  // port it belongs to.
  for (const char* want :
       {"a lv2:Plugin, lv2:AmplifierPlugin", "lv2:minorVersion 2", "lv2:microVersion 4", "doap:name \"Gain\"",
        "foaf:name \"Someone\"", "lv2:optionalFeature lv2:hardRTCapable", "lv2:symbol \"gain\"",
        "lv2:portProperty pprops:logarithmic", "units:unit units:coef", "lv2:name \"Gain\"",
        "lv2:name \"Enabled\"", "lv2:designation lv2:enabled", "lv2:portProperty lv2:toggled", "lv2:default 1",
        "lv2:portProperty lv2:integer", "lv2:minimum 1", "lv2:maximum 5", "lv2:designation lv2:latency",
        "lv2:portProperty lv2:reportsLatency, lv2:integer"}) {
    EXPECT_NE(text->Plugin.find(want), std::string::npos) << want << "\n" << text->Plugin;
  }
  EXPECT_EQ(text->Plugin.find("state:interface"), std::string::npos) << "no codec, no state";
  EXPECT_EQ(text->Plugin.find("ui:ui"), std::string::npos) << "no editor";
  EXPECT_NE(text->Manifest.find("lv2:binary <Gain.so>"), std::string::npos) << text->Manifest;
  EXPECT_NE(text->Manifest.find("<urn:test:gain#unity>"), std::string::npos) << text->Manifest;
  // Mode is the third control input, so this is the last of the preset's three values.
  EXPECT_NE(text->Presets.find("lv2:symbol \"mode\" ;\n      pset:value 1"), std::string::npos) << text->Presets;
}

TEST_F(LV2Turtle, RefusesPortsWithoutParametersAndPresetsOfTheWrongSize) {
  param::Registry empty;
  // With no parameters registered, the first control input, gain, already fails and its symbol
  // leads the error text.
  const core::Result<BundleText> missing = WriteBundle(bundle, empty);
  ASSERT_FALSE(missing.Ok());
  EXPECT_TRUE(missing.Err().Is(ErrTTL));
  EXPECT_EQ(missing.Err().Text(), "gain: lv2 ttl: the definition does not describe its ports");
  // One value too few and one too many for the three control inputs. Both must fail, with the
  // preset's label in front of the message.
  for (std::vector<float> values : {std::vector<float>{1, 1}, std::vector<float>{1, 1, 1, 1}}) {
    bundle.Presets[0].Values = values;
    const core::Result<BundleText> bad = WriteBundle(bundle, params);
    ASSERT_FALSE(bad.Ok()) << values.size();
    EXPECT_EQ(bad.Err().Text(), "Unity: lv2 ttl: the definition does not describe its ports");
  }
}

}  // namespace
}  // namespace pelmor::lv2
