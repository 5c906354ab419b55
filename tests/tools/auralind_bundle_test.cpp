// The tool with the shipped Auralind bundle next to the build: the output
// matches processing the same samples through the module directly.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tools/direct.h"
#include "tools/pluginhost/module.h"
#include "tools/pluginhost/plugin.h"
#include "tools/support.h"

namespace pelmor::tools_test {
namespace {

// Runs the command-line tool's info, render, demo, editor, measure and fit commands against the
// built Auralind module and checks exit codes, printed text and the files left behind. SetUp
// writes one generated signal to in.wav in a scratch directory. Render then runs the tool on that
// file, and the tests read its output back to compare it with the signal, with a second render or
// with ProcessDirect. The last test skips the tool and asks the module's parameters to parse texts
// in-process, so range limits are checked there without any audio.
class AuralindBundle : public testing::Test {
 protected:
  void SetUp() override {
    // Only a build without the module skips; a module that lost its parameters fails below.
    const std::string module = std::string(kAuralindBundle) + "/Contents/x86_64-linux/Auralind.so";
    // Looks for the shared object itself, so a bundle directory without a built binary also skips.
    // The skip returns from SetUp at once, and gtest then leaves out the test body, which would
    // otherwise find no in.wav.
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "no Auralind module at " << module << " (build it first)";
    signal = TestSignal(2, 48000, 48000);
    // Float samples avoid rounding to integer steps in the file. The tests that compare output
    // with `signal` for exact equality depend on this.
    WriteAudio(dir / "in.wav", signal, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  }
  // `out` is a name inside the scratch directory, and `extra` goes after the fixed arguments. The
  // exit code is not checked here, so each caller has to do it before reading the output file.
  ToolRun Render(const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", dir / "in.wav", dir / out, "--plugin", kAuralindBundle};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  ScratchDir dir;
  Audio signal;
};

TEST_F(AuralindBundle, InfoShowsTheEffectItsParametersAndPrograms) {
  const ToolRun run = RunTool({"info", "--plugin", kAuralindBundle});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The count of 11 covers the names from Loudspeaker Distance to Program. Each text may appear
  // anywhere in the output, so order is not tested. The program entries include the line end, so a
  // longer name starting with "Default" would not match.
  for (const char* want : {"Vendor    Tarnwick", "Crosstalk Cancellation (Audio Module Class", "Parameters (11)",
                           "Loudspeaker Distance", "Listener Distance", "Recursion Steps", "Attenuation",
                           "Filter Type", "Filter Frequency", "Filter Gain", "Output Gain", "Bypass", "AGC",
                           "Program", "  0  Default\n", "  1  Tavrin's Space\n", "automatable, list, bypass"}) {
    EXPECT_NE(run.out.find(want), std::string::npos) << want << "\n---\n" << run.out;
  }
}

TEST_F(AuralindBundle, RenderMatchesTheModuleDrivenDirectly) {
  const ToolRun run = Render("out.wav", {"--set", "Listener Distance=1.5 m", "--block", "256"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = ReadAudio(dir / "out.wav");
  ASSERT_EQ(out.Frames(), signal.Frames());
  // Exact equality needs the same block size, 256, and the same setting text on both sides.
  EXPECT_EQ(out.samples, ProcessDirect(kAuralindBundle, signal, 256, {{"Listener Distance", "1.5 m"}}).samples);
  // Without this, the comparison above would also hold if both paths merely copied the input.
  EXPECT_NE(out.samples, signal.samples) << "the effect changes the sound";
}

TEST_F(AuralindBundle, BypassPassesTheInputThroughUnchanged) {
  const ToolRun run = Render("out.wav", {"--set", "Bypass=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Comparing whole vectors means bypass may not scale, delay, shorten or lengthen the sound.
  EXPECT_EQ(ReadAudio(dir / "out.wav").samples, signal.samples);
}

TEST_F(AuralindBundle, AFactoryProgramEqualsItsValuesSetOneByOne) {
  ASSERT_EQ(Render("program.wav", {"--program", "Tavrin's Space"}).exitCode, 0);
  // Parameters not named here stay as a new run has them, so the match also covers those the
  // program is not expected to alter audibly.
  const ToolRun manual =
      Render("manual.wav", {"--set", "Loudspeaker Distance=77 cm", "--set", "Listener Distance=65 cm", "--set",
                            "Attenuation=-1", "--set", "Filter Frequency=1 kHz", "--set", "Output Gain=-6"});
  ASSERT_EQ(manual.exitCode, 0) << manual.err;
  const Audio a = ReadAudio(dir / "program.wav");
  const Audio b = ReadAudio(dir / "manual.wav");
  ASSERT_EQ(a.samples.size(), b.samples.size());
  // Allows a small difference, unlike the exact comparisons elsewhere. ASSERT stops at the first
  // sample that is off instead of reporting thousands, and the size check above keeps the index
  // valid for both.
  for (size_t i = 0; i < a.samples.size(); ++i) ASSERT_NEAR(a.samples[i], b.samples[i], 1e-5f) << i;
}

TEST_F(AuralindBundle, ASavedStateRendersTheSameAgain) {
  // Picks the program by index where the test above uses its name, and changes one parameter on
  // top. The second run gets neither option, so those settings can reach it only through the state
  // file.
  ASSERT_EQ(Render("a.wav", {"--program", "1", "--set", "Recursion Steps=4", "--save-state", dir / "s.state"}).exitCode,
            0);
  ASSERT_EQ(Render("b.wav", {"--load-state", dir / "s.state"}).exitCode, 0);
  EXPECT_EQ(ReadAudio(dir / "a.wav").samples, ReadAudio(dir / "b.wav").samples);
}

TEST_F(AuralindBundle, DemoWritesThePieceAndBothRenders) {
  const ToolRun run = RunTool({"demo", "--plugin", kAuralindBundle, "--out", dir / "out"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"demo-input.wav", "demo-default.wav", "demo-tavrins-space.wav"}) {
    // Each file must hold 8 * 48000 = 384000 frames, so the renders are exactly as long as the
    // input piece.
    EXPECT_EQ(ReadAudio(dir / "out/" + name).Frames(), 8 * 48000) << name;
  }
  EXPECT_NE(run.out.find("demo: default settings: " + (dir / "out/demo-default.wav")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("demo: program \"Tavrin's Space\": " + (dir / "out/demo-tavrins-space.wav")),
            std::string::npos)
      << run.out;
  // Equal samples would mean that the program had no effect on the second render.
  EXPECT_NE(ReadAudio(dir / "out/demo-default.wav").samples, ReadAudio(dir / "out/demo-tavrins-space.wav").samples);
}

TEST_F(AuralindBundle, TextsThePluginCannotParseAreRefused) {
  const ToolRun run = Render("out.wav", {"--set", "Listener Distance=far"});
  // Text that cannot be parsed ends with status 1, while an out-of-range value on the command line
  // ends with 2, as the next test expects.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "auralind: \"far\" is not a value of \"Listener Distance\"\n");
  EXPECT_FALSE(FileExists(dir / "out.wav"));
}

TEST_F(AuralindBundle, ValuesBeyondTheRangeAreRefusedByEveryCommandBeforeAnyFileIsWritten) {
  const struct {
    std::string setting;
    std::string err;
  } values[] = {
      {"Recursion Steps=17", "auralind: \"17\" is outside Recursion Steps' range 1 .. 16\n"},
      {"Listener Distance=9 m", "auralind: \"9 m\" is outside Listener Distance's range 1 cm .. 5 m\n"},
      {"Attenuation=0.5", "auralind: \"0.5\" is outside Attenuation's range -15.00 .. 0.00\n"},
      {"Filter Frequency=19 Hz", "auralind: \"19 Hz\" is outside Filter Frequency's range 20 Hz .. 20 kHz\n"},
      {"Bypass=2", "auralind: \"2\" is outside Bypass's range 0 .. 1\n"},
  };
  // Every command is given options that name output files, so a file written before the value is
  // checked would show up in the directory.
  const std::vector<std::string> commands[] = {
      {"render", dir / "in.wav", dir / "out.wav", "--save-state", dir / "out.state"},
      {"editor", "--screenshot", dir / "shot.png"},
      {"measure", "--plot", dir / "m.png", "--csv", dir / "m.csv"},
      {"fit", "--room", "180,200", "--plot", dir / "f.png", "--save-state", dir / "f.state"},
  };
  // Five values times four commands give 20 runs in one directory. A file left by one run would
  // make the later listings fail too.
  for (const auto& v : values) {
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command[0] + " " + v.setting);
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--plugin", kAuralindBundle, "--set", v.setting});
      const ToolRun run = RunTool(args);
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.err, v.err);
      EXPECT_EQ(run.out, "");
      // Holds only while in.wav is the sole file, which is why moves.txt is written after the
      // loops.
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.wav"});
    }
  }
  // In an automation file too, with its line (a file's content: exit status 1).
  WriteText(dir / "moves.txt", "0 Listener Distance=1.5 m\n1 Recursion Steps=17\n");
  const ToolRun moved = Render("out.wav", {"--automation", dir / "moves.txt"});
  EXPECT_EQ(moved.exitCode, 1);
  EXPECT_EQ(moved.err, "auralind: " + (dir / "moves.txt") + " line 2: \"17\" is outside Recursion Steps' range 1 .. 16\n");
  EXPECT_FALSE(FileExists(dir / "out.wav"));
}

TEST_F(AuralindBundle, TheEndsOfEveryRangeAreValuesAndJustBeyondIsNot) {
  core::Result<std::shared_ptr<pluginhost::Module>> m = pluginhost::Module::Load(kAuralindBundle);
  ASSERT_TRUE(m.Ok());
  core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::Create(*m, *(*m)->EffectClass());
  ASSERT_TRUE(p.Ok());
  // Some limits are written in several ways: "5 m" and "500 cm" both give 1, while "501cm" is
  // refused. "20" without a unit counts as 20 Hz, the lower end, and gives 0.
  const struct {
    const char* parameter;
    const char* text;
    double normalized;  // < 0: refused as out of range
  } cases[] = {
      {"Recursion Steps", "16", 1},          {"Recursion Steps", "1", 0},         {"Recursion Steps", "0", -1},
      {"Listener Distance", "5 m", 1},       {"Listener Distance", "500 cm", 1},  {"Listener Distance", "501cm", -1},
      {"Listener Distance", "1 cm", 0},      {"Listener Distance", "0.5 cm", -1}, {"Attenuation", "-15", 0},
      {"Attenuation", "-15.01", -1},         {"Attenuation", "0.00", 2},          {"Filter Frequency", "20 kHz", 1},
      {"Filter Frequency", "20", 0},         {"Filter Frequency", "21 kHz", -1},  {"Output Gain", "+3", 1},
      {"Output Gain", "3.5", -1},            {"Bypass", "1", 1},                  {"Filter Gain", "-20", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + "=" + c.text);
    const pluginhost::Parameter param = *(*p)->FindParameter(c.parameter);
    core::Result<double> v = (*p)->ParseValue(param, c.text);
    if (c.normalized < 0) {
      ASSERT_FALSE(v.Ok());
      // Checks the kind of error, so a text refused for another reason, such as being unreadable,
      // does not pass as out of range.
      EXPECT_TRUE(v.Err().Is(pluginhost::ErrOutOfRange));
    } else {
      ASSERT_TRUE(v.Ok()) << v.Err().Text();
      if (c.normalized <= 1) {
        EXPECT_EQ(*v, c.normalized);  // 2: inside, the value not checked
      }
    }
  }
}

}  // namespace
}  // namespace pelmor::tools_test
