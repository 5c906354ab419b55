// The tool with the shipped Auralind bundle next to the build: the output
// matches processing the same samples through the module directly.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tools/direct.h"
#include "tools/support.h"

namespace pelmor::tools_test {
namespace {

// Each test gets its own scratch directory with one second of stereo signal at 48 kHz in in.wav.
// Render runs the tool on that file and leaves the exit code for the test to check.
class AuralindBundle : public testing::Test {
 protected:
  void SetUp() override {
    // Only a build without the module skips; a module that lost its parameters fails below.
    const std::string module = std::string(kAuralindBundle) + "/Contents/x86_64-linux/Auralind.so";
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "no Auralind module at " << module << " (build it first)";
    signal = TestSignal(2, 48000, 48000);
    // Float samples are stored without rounding, which lets the tests below compare output and
    // input for exact equality.
    WriteAudio(dir / "in.wav", signal, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  }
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
  // Each text is searched for on its own, so the order in the output is not checked. The newline
  // after a program name makes sure the name ends there.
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
  // Both sides use blocks of 256 frames and the same parameter text, and the samples must agree
  // exactly, not just closely.
  EXPECT_EQ(out.samples, ProcessDirect(kAuralindBundle, signal, 256, {{"Listener Distance", "1.5 m"}}).samples);
  // Without this, the comparison above would also pass if neither side applied the effect.
  EXPECT_NE(out.samples, signal.samples) << "the effect changes the sound";
}

TEST_F(AuralindBundle, BypassPassesTheInputThroughUnchanged) {
  const ToolRun run = Render("out.wav", {"--set", "Bypass=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Exact equality also rules out any delay or change of length in bypass.
  EXPECT_EQ(ReadAudio(dir / "out.wav").samples, signal.samples);
}

TEST_F(AuralindBundle, AFactoryProgramEqualsItsValuesSetOneByOne) {
  ASSERT_EQ(Render("program.wav", {"--program", "Tavrin's Space"}).exitCode, 0);
  // Parameters not listed here, such as Recursion Steps, keep their defaults. The renders match
  // only if the program leaves those at the default too, or if they make no difference to the
  // sound.
  const ToolRun manual =
      Render("manual.wav", {"--set", "Loudspeaker Distance=77 cm", "--set", "Listener Distance=65 cm", "--set",
                            "Attenuation=-1", "--set", "Filter Frequency=1 kHz", "--set", "Output Gain=-6"});
  ASSERT_EQ(manual.exitCode, 0) << manual.err;
  const Audio a = ReadAudio(dir / "program.wav");
  const Audio b = ReadAudio(dir / "manual.wav");
  ASSERT_EQ(a.samples.size(), b.samples.size());
  // The small tolerance leaves room for rounding in values that come from text such as "77 cm".
  for (size_t i = 0; i < a.samples.size(); ++i) ASSERT_NEAR(a.samples[i], b.samples[i], 1e-5f) << i;
}

TEST_F(AuralindBundle, ASavedStateRendersTheSameAgain) {
  // The program is chosen by its number here; 1 is the one that info lists as Tavrin's Space. One
  // parameter is then changed, so the state differs from the plain program.
  ASSERT_EQ(Render("a.wav", {"--program", "1", "--set", "Recursion Steps=4", "--save-state", dir / "s.state"}).exitCode,
            0);
  // Neither program nor parameter is given, so whatever makes this render equal to the first must
  // come from the state file.
  ASSERT_EQ(Render("b.wav", {"--load-state", dir / "s.state"}).exitCode, 0);
  EXPECT_EQ(ReadAudio(dir / "a.wav").samples, ReadAudio(dir / "b.wav").samples);
}

TEST_F(AuralindBundle, DemoWritesThePieceAndBothRenders) {
  const ToolRun run = RunTool({"demo", "--plugin", kAuralindBundle, "--out", dir / "out"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"demo-input.wav", "demo-default.wav", "demo-tavrins-space.wav"}) {
    // Eight seconds at 48 kHz, 384000 frames, for the input piece and both renders alike.
    EXPECT_EQ(ReadAudio(dir / "out/" + name).Frames(), 8 * 48000) << name;
  }
  EXPECT_NE(run.out.find("demo: default settings: " + (dir / "out/demo-default.wav")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("demo: program \"Tavrin's Space\": " + (dir / "out/demo-tavrins-space.wav")),
            std::string::npos)
      << run.out;
  // Guards against a program choice that has no effect, which would make the two renders equal.
  EXPECT_NE(ReadAudio(dir / "out/demo-default.wav").samples, ReadAudio(dir / "out/demo-tavrins-space.wav").samples);
}

TEST_F(AuralindBundle, TextsThePluginCannotParseAreRefused) {
  const ToolRun run = Render("out.wav", {"--set", "Listener Distance=far"});
  EXPECT_EQ(run.exitCode, 1);
  // The whole error output is compared, so an additional line would fail the test as well.
  EXPECT_EQ(run.err, "auralind: \"far\" is not a value of \"Listener Distance\"\n");
  // A refused value must not leave an output file behind.
  EXPECT_FALSE(FileExists(dir / "out.wav"));
}

}  // namespace
}  // namespace pelmor::tools_test
