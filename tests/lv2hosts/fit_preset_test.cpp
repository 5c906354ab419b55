// The presets written by `auralind fit --lv2-preset --vst3-preset` as hosts
// see them, with the user's ~/.lv2 and ~/.vst3 (private ones) and the built
// bundles: lv2_validate finds no error in the LV2 one, lv2info lists it
// among the plug-in's presets by its label, and Ardour 7 headless lists each
// for its edition and loading it gives the fitted values. The label needs
// escaping in Turtle and in a file name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "lv2hosts/ardour/ardour_home.h"

namespace pelmor::lv2hosts_test {
namespace {

constexpr const char* kLabel = "Room \"B\" \\ K\u00f6ln";
constexpr const char* kScript = PELMOR_TEST_SOURCE_DIR "/ardour/user_preset.lua";

// "NAME=VALUE" lines after `when` and a space, by name.
std::map<std::string, double> Values(const std::string& out, const std::string& when) {
  std::map<std::string, double> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(when + " ", 0) != 0 || line.find('=') == std::string::npos) continue;
    const size_t eq = line.rfind('=');
    values[line.substr(when.size() + 1, eq - when.size() - 1)] = std::strtod(line.c_str() + eq + 1, nullptr);
  }
  return values;
}

class FitPresets : public testing::Test {
 protected:
  // One fit for all: only the loudspeaker distance is searched, so it is
  // short. The VST3 bundle is scanned after it, as a user's presets are
  // there when Ardour indexes the plug-in.
  static void SetUpTestSuite() {
    ardour = new ArdourHome({}, {});
    fit = new ToolRun(Process({tools_test::kToolPath, "fit", "--plugin", PELMOR_VST3_BUNDLE, "--room", "180,200",
                               "--set", "Listener Distance=1.5 m", "--set", "Recursion Steps=12", "--set",
                               "Attenuation=-2.5", "--set", "Filter Frequency=2 kHz", "--set", "Filter Gain=-12",
                               "--set", "Output Gain=-4.5", "--set", "AGC=1", "--keep", "Listener Distance",
                               "--keep", "Recursion Steps", "--keep", "Attenuation", "--keep", "Filter Frequency",
                               "--keep", "Filter Gain", "--lv2-preset", kLabel, "--vst3-preset", kLabel},
                              {{"HOME", ardour->Home()}})
                          .Wait());
    ardour->AddVST3(PELMOR_VST3_BUNDLE);
  }
  static void TearDownTestSuite() {
    delete fit;
    delete ardour;
  }
  void SetUp() override { ASSERT_EQ(fit->exitCode, 0) << fit->out << fit->err; }

  static std::string LV2Path() { return ardour->Home() + "/.lv2:" + kLV2Path; }
  static std::string Bundle() { return ardour->Home() + "/.lv2/Auralind-Room_B_K_ln.preset.lv2"; }

  // The fitted values by the edition's names in Ardour (the LV2 edition's
  // `enabled` port is the VST3 edition's Bypass turned round): the kept ones
  // as set, the loudspeaker distance from the report's --set line.
  static std::map<std::string, double> Fitted(const std::string& format) {
    const std::string key = "--set \"Loudspeaker Distance=";
    const size_t at = fit->out.find(key);
    EXPECT_NE(at, std::string::npos) << fit->out;
    if (at == std::string::npos) return {};
    const std::string text = fit->out.substr(at + key.size(), fit->out.find('"', at + key.size()) - at - key.size());
    const double spacing = std::strtod(text.c_str(), nullptr) * (text.ends_with(" cm") ? 1 : 100);
    return {{"Loudspeaker Distance", spacing}, {"Listener Distance", 150}, {"Recursion Steps", 12},
            {"Attenuation", -2.5},             {"Filter Frequency", 2000}, {"Filter Gain", -12},
            {"Output Gain", -4.5},             {format == "LV2" ? "Enabled" : "Bypass", format == "LV2" ? 1.0 : 0.0},
            {"AGC", 1}};
  }

  // Ardour lists the preset for the edition, and loading it gives the
  // fitted values.
  static void ExpectArdourLoadsIt(const std::string& format) {
    ScratchDir sessions;
    const ToolRun run = ardour->LuaCompleted(kScript, {sessions / "s", kLabel, format}, "finished",
                                             [&] { std::filesystem::remove_all(sessions / "s"); });
    ASSERT_TRUE(ArdourHome::Completed(run, "finished")) << "exit " << run.exitCode << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("\nlisted true\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nloaded true\n"), std::string::npos) << run.out;
    EXPECT_EQ(Values(run.out, "before").at("Loudspeaker Distance"), 100) << "the default, before loading";
    const std::map<std::string, double> after = Values(run.out, "after"), want = Fitted(format);
    ASSERT_EQ(after.size(), want.size()) << run.out;
    for (const auto& [name, value] : want) {
      ASSERT_EQ(after.count(name), 1u) << name << "\n" << run.out;
      EXPECT_NEAR(after.at(name), value, 1e-4 * std::max(1.0, std::fabs(value))) << name;  // Ardour keeps floats
    }
    EXPECT_NE(want.at("Loudspeaker Distance"), 100) << "the fit moved the loudspeakers";
  }

  static inline ArdourHome* ardour = nullptr;
  static inline ToolRun* fit = nullptr;
};

TEST_F(FitPresets, ValidateFindsNoErrorInTheLV2OneAndLv2infoListsItForThePlugin) {
  const std::string bundle = std::string(kBundleDir);
  const ToolRun valid = RunProgram({"lv2_validate", bundle + "/manifest.ttl", bundle + "/Auralind.ttl",
                                    Bundle() + "/manifest.ttl", Bundle() + "/Room_B_K_ln.ttl"});
  EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
  EXPECT_NE((valid.out + valid.err).find("Found 0 errors"), std::string::npos) << valid.out << valid.err;

  const ToolRun info = RunProgram({"lv2info", kPluginURI}, {{"LV2_PATH", LV2Path()}});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const size_t presets = info.out.find("\tPresets: \n");
  ASSERT_NE(presets, std::string::npos) << info.out;
  const std::string list = info.out.substr(presets, info.out.find("\n\n", presets) - presets);
  EXPECT_NE(list.find("\n\t         " + std::string(kLabel) + "\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\n\t         Tavrin's Space"), std::string::npos) << "beside the factory presets\n" << list;
}

TEST_F(FitPresets, ArdourListsTheLV2OneAndLoadingItGivesTheFittedValues) { ExpectArdourLoadsIt("LV2"); }

TEST_F(FitPresets, ArdourListsTheVST3OneAndLoadingItGivesTheFittedValues) { ExpectArdourLoadsIt("VST3"); }

}  // namespace
}  // namespace pelmor::lv2hosts_test
