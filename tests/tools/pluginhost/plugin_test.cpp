// The host library against the fake module: loading, class and parameter
// information, texts parsed by the plug-in, programs, state and processing.
#include "tools/pluginhost/plugin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/pluginhost/module.h"
#include "tools/support.h"

namespace pelmor::pluginhost {
namespace {

// Gives each test a freshly created plug-in that is not started, so a test that processes audio
// has to call Start first. A failed ASSERT in SetUp keeps the test body from running, so tests may
// use both pointers without checking them.
class FakePlugin : public testing::Test {
 protected:
  void SetUp() override {
    core::Result<std::shared_ptr<Module>> m = Module::Load(tools_test::kFakeBundle);
    ASSERT_TRUE(m.Ok()) << m.Err().Text();
    module = *m;
    core::Result<ClassInfo> cls = module->EffectClass();
    ASSERT_TRUE(cls.Ok());
    core::Result<std::unique_ptr<Plugin>> p = Plugin::Create(module, *cls);
    ASSERT_TRUE(p.Ok()) << p.Err().Text();
    plugin = std::move(*p);
  }

  // Runs one block of `n` frames of a ramp through the plug-in.
  std::vector<float> RunBlock(int n, ParameterChanges& changes, int64_t position = 0) {
    std::vector<float> in[2] = {std::vector<float>(n), std::vector<float>(n)};
    // The outputs start at 9, far above anything the ramp can produce, so a frame the plug-in
    // leaves unwritten shows up in the comparison.
    std::vector<float> out[2] = {std::vector<float>(n, 9.0f), std::vector<float>(n, 9.0f)};
    for (int i = 0; i < n; ++i) {
      // The ramp starts at 0.001 instead of 0, which keeps the first input frame distinct from the
      // silence of the latency. The right channel is the left one negated, so a swap appears as a
      // sign change in the left output, the only channel returned.
      in[0][i] = 0.001f * static_cast<float>(i + 1);
      in[1][i] = -0.001f * static_cast<float>(i + 1);
    }
    float* const ip[2] = {in[0].data(), in[1].data()};
    float* const op[2] = {out[0].data(), out[1].data()};
    EXPECT_TRUE(plugin->Process(ip, op, n, changes, position).Ok());
    return out[0];
  }

  // Members are destroyed in reverse order, so the plug-in goes before this reference to its
  // module. Keep the two in this order.
  std::shared_ptr<Module> module;
  std::unique_ptr<Plugin> plugin;
};

TEST(Module, ABundleFolderNamesItsLibrary) {
  tools_test::ScratchDir dir;
  std::filesystem::create_directories(dir / "X.vst3/Contents/x86_64-linux");
  // No X.so exists here: the path is derived from the folder's name. The trailing slash in the
  // next case must not turn that name into an empty one, and a path that is no bundle folder comes
  // back unchanged.
  EXPECT_EQ(BundleLibrary(dir / "X.vst3"), dir / "X.vst3/Contents/x86_64-linux/X.so");
  EXPECT_EQ(BundleLibrary(dir / "X.vst3/"), dir / "X.vst3/Contents/x86_64-linux/X.so");
  EXPECT_EQ(BundleLibrary(dir / "lib.so"), dir / "lib.so");
}

TEST(Module, FilesThatAreNoModuleAreRefusedWithTheirName) {
  tools_test::ScratchDir dir;
  tools_test::WriteText(dir / "junk.so", "not an ELF file");
  struct Case {
    std::string path;
    std::string prefix;
  };
  const Case cases[] = {
      {dir / "none.vst3", "no plug-in at \"" + (dir / "none.vst3") + "\""},
      {dir / "junk.so", "cannot load plug-in \"" + (dir / "junk.so") + "\": "},
  };
  for (const Case& c : cases) {
    core::Result<std::shared_ptr<Module>> m = Module::Load(c.path);
    ASSERT_FALSE(m.Ok());
    EXPECT_TRUE(m.Err().Is(ErrLoad));
    // Only the beginning is compared, which leaves the loader's own wording after the colon free.
    EXPECT_EQ(m.Err().Text().substr(0, c.prefix.size()), c.prefix);
  }
}

TEST_F(FakePlugin, FactoryAndClassInformationComeFromBothFactoryVersions) {
  EXPECT_EQ(module->Info().vendor, "Fake Vendor");
  EXPECT_EQ(module->Info().url, "https://example.invalid");
  ASSERT_EQ(module->Classes().size(), 1u);
  const ClassInfo& c = module->Classes()[0];
  EXPECT_EQ(c.name, "Fake Gain");
  EXPECT_EQ(c.category, "Audio Module Class");
  EXPECT_EQ(c.subCategories, "Fx|Tools");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_FALSE(plugin->SeparateController());
  EXPECT_EQ(plugin->LatencySamples(), 3u);
}

TEST_F(FakePlugin, ParametersAreFoundByIdNameOrShortNameIgnoringCase) {
  ASSERT_EQ(plugin->Parameters().size(), 4u);
  struct Case {
    const char* key;
    int id;  // -1: unknown
  };
  // A key may be a name, a short name or a decimal id, with surrounding blanks ignored. An empty
  // key must match nothing, and so must numbers that are no id, such as 4 and -1.
  const Case cases[] = {{"Gain", 0}, {"gain", 0}, {" SWAP ", 1}, {"1", 1}, {"Prog", 3}, {"3", 3},
                        {"4", -1},   {"Volume", -1}, {"", -1},   {"-1", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    core::Result<Parameter> p = plugin->FindParameter(c.key);
    if (c.id < 0) {
      ASSERT_FALSE(p.Ok());
      EXPECT_TRUE(p.Err().Is(ErrUnknownParameter));
      EXPECT_NE(p.Err().Text().find("'auralind info' lists them"), std::string::npos);
    } else {
      ASSERT_TRUE(p.Ok());
      EXPECT_EQ(p->id, static_cast<vst3::ParamID>(c.id));
    }
  }
}

TEST_F(FakePlugin, ValuesAreTheTextsThePluginParsesAndShows) {
  const Parameter gain = *plugin->FindParameter("Gain");
  // The gain runs linearly from 0 to 2, so the text 1.5 is 1.5 / 2 = 0.75 normalized. Parameters
  // are set and stored normalized; ToPlain and FormatValue go the other way.
  EXPECT_DOUBLE_EQ(*plugin->ParseValue(gain, "1.5"), 0.75);
  EXPECT_EQ(plugin->FormatValue(gain.id, 0.75), "1.500");
  EXPECT_DOUBLE_EQ(plugin->ToPlain(gain.id, 0.75), 1.5);
  core::Result<double> bad = plugin->ParseValue(gain, "loud");
  ASSERT_FALSE(bad.Ok());
  EXPECT_TRUE(bad.Err().Is(ErrBadValue));
  EXPECT_EQ(bad.Err().Text(), "\"loud\" is not a value of \"Gain\"");

  ASSERT_TRUE(plugin->SetNormalized(gain.id, 0.25).Ok());
  EXPECT_DOUBLE_EQ(plugin->Normalized(gain.id), 0.25);
}

TEST_F(FakePlugin, ProgramsAreFoundByNameOrNumberAsValuesOfTheProgramParameter) {
  ASSERT_EQ(plugin->ProgramLists().size(), 1u);
  EXPECT_EQ(plugin->ProgramLists()[0].name, "Fake Programs");
  EXPECT_EQ(plugin->ProgramLists()[0].programs, (std::vector<std::string>{"Unity", "Half"}));
  core::Result<ProgramChoice> half = plugin->FindProgram("half");
  ASSERT_TRUE(half.Ok());
  EXPECT_EQ(half->name, "Half");
  EXPECT_EQ(half->index, 1);
  EXPECT_EQ(half->parameter, 3u);
  // Programs are spread evenly over 0 to 1: index 1 of two programs is 1 / (2 - 1) = 1.0. Index 2
  // is already past the end and is refused below.
  EXPECT_DOUBLE_EQ(half->normalized, 1.0);
  EXPECT_EQ(plugin->FindProgram("0")->name, "Unity");
  core::Result<ProgramChoice> none = plugin->FindProgram("Loud");
  ASSERT_FALSE(none.Ok());
  EXPECT_EQ(none.Err().Text(), "unknown program \"Loud\"; the programs are \"Unity\", \"Half\"");
  EXPECT_FALSE(plugin->FindProgram("2").Ok());
}

TEST_F(FakePlugin, StateRoundTripsAndARejectedStateIsAnError) {
  ASSERT_TRUE(plugin->SetNormalized(0, 0.125).Ok());
  core::Result<std::string> saved = plugin->SaveState();
  ASSERT_TRUE(saved.Ok());
  EXPECT_EQ(saved->substr(0, 4), "FAKE");
  // Moves the value away from the saved one, so that only a working LoadState can bring 0.125
  // back.
  ASSERT_TRUE(plugin->SetNormalized(0, 0.9).Ok());
  ASSERT_TRUE(plugin->LoadState(*saved).Ok());
  EXPECT_DOUBLE_EQ(plugin->Normalized(0), 0.125);

  // In turn: nothing at all, a wrong beginning, a state cut short, and a complete state with one
  // byte too many. Each must be refused as a whole, leaving the value from the last good load in
  // place.
  for (std::string bad : {std::string(), std::string("JUNK"), saved->substr(0, 10), *saved + "x"}) {
    core::Error err = plugin->LoadState(bad);
    EXPECT_TRUE(err.Is(ErrState)) << bad.size();
    EXPECT_DOUBLE_EQ(plugin->Normalized(0), 0.125);
  }
}

TEST_F(FakePlugin, SetupRefusesARateThePluginRejects) {
  core::Error err = plugin->Start(384000, 512);
  ASSERT_TRUE(err.Is(ErrSetup));
  EXPECT_EQ(err.Text(), "the plug-in does not accept a sample rate of 384000 Hz with blocks of 512 samples");
  // A refused setup must leave the plug-in usable, so the same instance then starts at a rate it
  // accepts.
  EXPECT_TRUE(plugin->Start(192000, 512).Ok());
}

TEST_F(FakePlugin, ChangesInABlockTakeEffectAtTheirSampleOffsets) {
  ASSERT_TRUE(plugin->Start(48000, 64).Ok());
  ParameterChanges changes;
  changes.Add(0, 10, 0.25);  // gain 0.5 from frame 10
  changes.Add(0, 20, 1.0);   // gain 2 from frame 20
  changes.Add(1, 30, 1.0);   // swap from frame 30
  // Points are queued per parameter: the two gain changes share one queue and the swap has its
  // own, so three points make two queues.
  EXPECT_EQ(changes.QueueCount(), 2);
  const std::vector<float> left = RunBlock(64, changes);
  // Three frames of latency: output frame i is input frame i - 3.
  for (int i = 0; i < 64; ++i) {
    // Changes act on input frames, before the delay, so the change at frame 10 is heard at output
    // frame 13: 0.011 * 0.5 = 0.0055. At output frame 33 the source is frame 30, swapped and at
    // gain 2: -0.031 * 2 = -0.062. Output frames 0 to 2 have no source and stay silent.
    const int src = i - 3;
    float want = 0;
    if (src >= 0) {
      const float gain = src < 10 ? 1.0f : src < 20 ? 0.5f : 2.0f;
      const float x = 0.001f * static_cast<float>(src + 1) * (src < 30 ? 1.0f : -1.0f);
      want = x * gain;
    }
    ASSERT_FLOAT_EQ(left[static_cast<size_t>(i)], want) << i;
  }
  // The queues are empty again after Clear, and a later block sees the last values.
  changes.Clear();
  EXPECT_EQ(changes.QueueCount(), 0);
  // Clearing the queues does not undo the changes: the last point of each parameter remains its
  // value.
  EXPECT_DOUBLE_EQ(plugin->Normalized(0), 1.0);
  EXPECT_DOUBLE_EQ(plugin->Normalized(1), 1.0);
}

TEST_F(FakePlugin, ProcessingOutsideStartOrBeyondTheBlockSizeIsRefused) {
  ParameterChanges changes;
  float a[4] = {}, b[4] = {};
  float* const io[2] = {a, b};
  // Refused because Start has not been called. The second attempt is refused for its length, 4
  // frames against a maximum of 2.
  EXPECT_TRUE(plugin->Process(io, io, 4, changes, 0).Is(ErrProcess));
  ASSERT_TRUE(plugin->Start(48000, 2).Ok());
  EXPECT_TRUE(plugin->Process(io, io, 4, changes, 0).Is(ErrProcess));
  plugin->Stop();
  // Stopping a plug-in that is already stopped must be harmless.
  plugin->Stop();
}

}  // namespace
}  // namespace pelmor::pluginhost
