// The generated bundle as LV2's own tools see it: lv2_validate finds no
// error, lv2ls and lv2info list the plug-in with its ports, presets, latency
// and editor, and lv2file and lv2apply render exactly what `auralind render`
// renders through the VST3 edition with the same settings.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "lv2hosts/hosts.h"

namespace pelmor::lv2hosts_test {
namespace {

const Environment kHostEnv{{"LV2_PATH", kLV2Path}};

TEST(LV2Tools, ValidateFindsNoErrorInTheGeneratedTurtle) {
  std::vector<std::string> files;
  for (const char* f : {"manifest.ttl", "Auralind.ttl", "presets.ttl"}) files.push_back(std::string(kBundleDir) + "/" + f);
  std::vector<std::string> argv = {"lv2_validate"};
  argv.insert(argv.end(), files.begin(), files.end());
  const ToolRun run = RunProgram(argv);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find("Found 0 errors"), std::string::npos) << run.out << run.err;
}

TEST(LV2Tools, ListAndInfoShowThePluginItsPortsPresetsLatencyAndEditor) {
  const ToolRun ls = RunProgram({"lv2ls"}, kHostEnv);
  ASSERT_EQ(ls.exitCode, 0) << ls.err;
  EXPECT_NE(ls.out.find(kPluginURI), std::string::npos) << ls.out;

  const ToolRun info = RunProgram({"lv2info", kPluginURI}, kHostEnv);
  ASSERT_EQ(info.exitCode, 0) << info.err;
  for (const char* want :
       {"Name:              Crosstalk Cancellation", "Spatial Plugin", "Author:            Tarnwick",
        "Has latency:       yes, reported by port 13", "urn:tarnwick:auralind:crosstalk-cancellation#ui",
        "Class:  http://lv2plug.in/ns/extensions/ui#X11UI", "Auralind_ui.so", "lv2core#hardRTCapable",
        "state#interface", "Tavrin's Space", "Default", "Symbol:      loudspeaker_distance",
        "Symbol:      listener_distance", "Symbol:      recursion_steps", "Symbol:      attenuation",
        "Symbol:      filter_frequency", "Symbol:      filter_gain", "Symbol:      output_gain",
        "Symbol:      enabled", "Symbol:      agc", "Symbol:      latency", "lv2core#latency", "lv2core#enabled",
        "port-props#logarithmic", "Maximum:     500.000000", "Minimum:     -20.000000", "Maximum:     20000.000000"}) {
    EXPECT_NE(info.out.find(want), std::string::npos) << want << "\n---\n" << info.out;
  }
  EXPECT_EQ(info.out.find("midi"), std::string::npos) << "no MIDI port";
}

// One set of settings in both editions: `auralind render` options, and the
// LV2 control values (or the preset of the bundle whose values are used).
struct Settings {
  const char* name;
  int rate;
  std::vector<std::string> render;
  std::vector<std::pair<std::string, float>> ports;
  const char* preset;
};

const Settings kCases[] = {
    {"defaults", 48000, {}, {}, nullptr},
    {"program Default", 48000, {"--program", "Default"}, {}, "Default"},
    {"program Tavrin's Space", 48000, {"--program", "Tavrin's Space"}, {}, "Tavrin's Space"},
    {"16 steps at 96 kHz", 96000, {"--set", "Recursion Steps=16"}, {{"recursion_steps", 16}}, nullptr},
    {"bypass", 48000, {"--set", "Bypass=1"}, {{"enabled", 0}}, nullptr},
};

class LV2Render : public testing::TestWithParam<Settings> {
 protected:
  // The VST3 edition's render of in.wav at `rate`.
  Audio reference(const Settings& s) {
    tools_test::WriteAudio(dir / "in.wav", tools_test::TestSignal(2, s.rate, s.rate / 4), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> args = {"render", dir / "in.wav", dir / "vst3.wav", "--plugin", PELMOR_VST3_BUNDLE};
    args.insert(args.end(), s.render.begin(), s.render.end());
    const ToolRun run = tools_test::RunTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return tools_test::ReadAudio(dir / "vst3.wav");
  }
  // The port values of the case: a preset's as presets.ttl holds them.
  std::vector<std::pair<std::string, float>> ports(const Settings& s) {
    if (s.preset == nullptr) return s.ports;
    const auto presets = PresetsOfBundle();
    const auto it = presets.find(s.preset);
    EXPECT_NE(it, presets.end()) << s.preset;
    if (it == presets.end()) return {};
    EXPECT_EQ(it->second.size(), 9u) << "every control input";
    return it->second;
  }

  ScratchDir dir;
};

TEST_P(LV2Render, Lv2fileIn512FrameRunsEqualsTheVST3Render) {
  const Settings& s = GetParam();
  const Audio want = reference(s);
  // lv2file's --preset restores only a plug-in's own state, never port
  // values: presets go in as their port values.
  std::vector<std::string> argv = {"lv2file", "-b", "512", "-i", dir / "in.wav", "-o", dir / "lv2.wav"};
  for (const auto& [symbol, value] : ports(s)) argv.insert(argv.end(), {"-p", symbol + ":" + std::to_string(value)});
  argv.push_back(kPluginURI);
  const ToolRun run = RunProgram(argv, kHostEnv);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(SameAudio(tools_test::ReadAudio(dir / "lv2.wav"), want)) << s.name;
}

TEST_P(LV2Render, Lv2applyInOneFrameRunsWithoutFeaturesEqualsTheVST3Render) {
  const Settings& s = GetParam();
  const Audio want = reference(s);
  std::vector<std::string> argv = {"lv2apply", "-i", dir / "in.wav", "-o", dir / "lv2.wav"};
  for (const auto& [symbol, value] : ports(s)) argv.insert(argv.end(), {"-c", symbol, std::to_string(value)});
  argv.push_back(kPluginURI);
  const ToolRun run = RunProgram(argv, kHostEnv);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(SameAudio(tools_test::ReadAudio(dir / "lv2.wav"), want)) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Settings, LV2Render, testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

}  // namespace
}  // namespace pelmor::lv2hosts_test
