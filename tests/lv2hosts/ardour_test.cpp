// Ardour 7 headless (ardour7-lua, the None backend, a private home) with
// both editions: the LV2 edition renders what the VST3 edition renders with
// the same settings, a preset loads, bypass through enable(false) gives the
// input, and a session saved and reopened keeps the values, including which
// distance was set last.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "lv2hosts/ardour/ardour_home.h"

namespace pelmor::lv2hosts_test {
namespace {

constexpr const char* kScript = PELMOR_TEST_SOURCE_DIR "/ardour/session.lua";

class ArdourHeadless : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ardour = new ArdourHome({PELMOR_VST3_BUNDLE}, {PELMOR_TEST_SOURCE_DIR "/ardour/test_signal.lua"});
    work = new ScratchDir;
    std::filesystem::create_directories(*work / "out");
    // In this order: the last three save and reopen one session. Each render
    // makes its sessions in a folder of its own, which a second try removes;
    // the reopening ones take the saving one's.
    for (const std::string name : {"input", "lv2_defaults", "vst3_defaults", "lv2_tavrin", "vst3_tavrin",
                                   "lv2_disabled", "lv2_closer_reference", "lv2_wide_before", "lv2_wide_after",
                                   "lv2_then_closer"}) {
      const bool reopens = name == "lv2_wide_after" || name == "lv2_then_closer";
      const std::filesystem::path sessions =
          std::filesystem::path(*work / "sessions") / (reopens ? "lv2_wide_before" : name);
      runs[name] = ardour->LuaCompleted(kScript, {sessions, *work / "out", name}, "finished " + name, [&] {
        if (!reopens) std::filesystem::remove_all(sessions);
        std::filesystem::create_directories(sessions);
      });
    }
  }
  static void TearDownTestSuite() {
    delete work;
    delete ardour;
  }

  // The render `name`, after checking that its luasession wrote it.
  static Audio render(const std::string& name) {
    const ToolRun& run = runs[name];
    const bool completed = ArdourHome::Completed(run, "finished " + name);
    EXPECT_TRUE(completed) << name << " exit " << run.exitCode << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("render " + name + "\n"), std::string::npos) << name << "\n" << run.out;
    if (!completed) return {};
    return tools_test::ReadAudio(*work / ("out/" + name + ".wav"));
  }

  static inline ArdourHome* ardour = nullptr;
  static inline ScratchDir* work = nullptr;
  static inline std::map<std::string, ToolRun> runs;
};

TEST_F(ArdourHeadless, TheLV2EditionRendersAsTheVST3Edition) {
  const Audio input = render("input");
  ASSERT_EQ(input.Frames(), 24000);
  const Audio lv2 = render("lv2_defaults");
  EXPECT_TRUE(SameAudio(lv2, render("vst3_defaults")));
  EXPECT_FALSE(SameAudio(lv2, input)) << "the effect changes the sound";
}

TEST_F(ArdourHeadless, APresetLoadsAsTheVST3ProgramDoes) {
  const Audio tavrin = render("lv2_tavrin");
  EXPECT_TRUE(SameAudio(tavrin, render("vst3_tavrin")));
  EXPECT_FALSE(SameAudio(tavrin, render("lv2_defaults"))) << "the preset changed the settings";
}

TEST_F(ArdourHeadless, DisablingThePluginGivesTheInput) {
  EXPECT_TRUE(SameAudio(render("lv2_disabled"), render("input")));
}

TEST_F(ArdourHeadless, AReopenedSessionKeepsItsValuesAndTheDistanceSetLast) {
  EXPECT_TRUE(SameAudio(render("lv2_wide_after"), render("lv2_wide_before")));
  EXPECT_NE(runs["lv2_wide_after"].out.find("values 500 150\n"), std::string::npos) << runs["lv2_wide_after"].out;
  // The loudspeakers moved in after reopening: the listener stays where the
  // loudspeaker set last put it (250 cm), not where its port says (150 cm).
  const Audio closer = render("lv2_then_closer");
  EXPECT_TRUE(SameAudio(closer, render("lv2_closer_reference")));
  EXPECT_FALSE(SameAudio(closer, render("lv2_wide_after")));
}

}  // namespace
}  // namespace pelmor::lv2hosts_test
