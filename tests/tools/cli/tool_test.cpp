// The built `auralind` program, run as a user runs it, against the fake module.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "tools/direct.h"
#include "tools/support.h"

namespace pelmor::tools_test {
namespace {

// Runs the built program in a child process with its own folder and a stereo float input of 5000
// frames at 44.1 kHz. Tests judge it by what a shell would see: exit status, standard output,
// standard error and the files left behind.
class Tool : public testing::Test {
 protected:
  void SetUp() override {
    signal = TestSignal(2, 44100, 5000);
    WriteAudio(dir / "in.wav", signal, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  }
  // The extra arguments go after the files and the --plugin option, so a test lists only what it
  // adds.
  ToolRun Render(std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", dir / "in.wav", dir / "out.wav", "--plugin", kFakeBundle};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  ScratchDir dir;
  Audio signal;
};

TEST_F(Tool, RenderWritesWhatTheModuleProducesAndOneSummaryLine) {
  const ToolRun run = Render({"--set", "Gain=0.5", "--block", "100"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no progress bar when standard error is not a terminal";
  // 5000 frames at 44100 Hz last 0.113 s, shown as 0.11. The prefix stops before the processing
  // time, which changes from run to run; the fixed text after it is searched for separately.
  const std::string prefix = dir / "out.wav" + ": 0.11 s at 44100 Hz, processed in ";
  EXPECT_EQ(run.out.substr(0, prefix.size()), prefix);
  EXPECT_NE(run.out.find("x real time), peak L "), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);

  const Audio out = ReadAudio(dir / "out.wav");
  // The expected samples come from driving the same module directly with the same gain. They must
  // match exactly, so the program may not alter the audio around the plug-in.
  EXPECT_EQ(out.samples, ProcessDirect(kFakeBundle, signal, 333, {{"Gain", "0.5"}}).samples);
}

TEST_F(Tool, BadInputGivesOneLineAndAFailureStatusAndNoOutput) {
  WriteAudio(dir / "mono.wav", TestSignal(1, 44100, 10), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  WriteText(dir / "auto.txt", "0.001 Gain\n");
  const std::vector<std::string> before = dir.Entries();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::string in = dir / "in.wav";
  const std::string out = dir / "out.wav";
  // Status 1 means that the command was understood but could not be carried out, status 2 that the
  // command line itself is wrong. Messages are compared whole, with the program name in front and
  // a single newline at the end.
  const Case cases[] = {
      {{"render", dir / "mono.wav", out, "--plugin", kFakeBundle},
       1,
       "auralind: \"" + (dir / "mono.wav") + "\" is mono; the effect works on stereo files only\n"},
      {{"render", dir / "gone.wav", out, "--plugin", kFakeBundle}, 1,
       "auralind: \"" + (dir / "gone.wav") + "\": no such file\n"},
      {{"render", in, out, "--plugin", kFakeBundle, "--set", "Volume=1"}, 1,
       "auralind: unknown parameter \"Volume\" ('auralind info' lists them)\n"},
      {{"render", in, out, "--plugin", kFakeBundle, "--set", "Gain=much"}, 1,
       "auralind: \"much\" is not a value of \"Gain\"\n"},
      {{"render", in, out, "--plugin", kFakeBundle, "--automation", dir / "auto.txt"}, 1,
       "auralind: " + (dir / "auto.txt") + " line 1: expected TIME NAME=TEXT: \"0.001 Gain\"\n"},
      {{"render", in, out, "--plugin", kFakeBundle, "--load-state", dir / "auto.txt"}, 1,
       "auralind: cannot load state \"" + (dir / "auto.txt") +
           "\": the plug-in rejected the state (result 1)\n"},
      {{"render", in, out, "--plugin", dir / "Missing.vst3"}, 1,
       "auralind: no plug-in at \"" + (dir / "Missing.vst3") + "\"\n"},
      {{"render", in}, 2, "auralind: render needs an input and an output file: auralind render IN OUT\n"},
      {{"render", in, out, "--block", "-3"}, 2,
       "auralind: --block: \"-3\" is not a block size from 1 to 65536 samples\n"},
      {{"mix"}, 2, "auralind: unknown command \"mix\"; run 'auralind help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    // The same listing after each case means that no out.wav appeared, not even a partial one.
    EXPECT_EQ(dir.Entries(), before);
  }
}

TEST_F(Tool, InfoListsClassParametersProgramsAndBuses) {
  const ToolRun run = RunTool({"info", "--plugin", kFakeBundle});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Each entry is looked up as a piece of the output with its column spacing, so a change of
  // layout fails here too. Three of the four parameters are checked as full rows; the fourth only
  // by its flags, which include the program change.
  for (const char* want : {"Vendor    Fake Vendor  https://example.invalid\n",
                           "Class     Fake Gain (Audio Module Class, Fx|Tools)\n",
                           "Processing  latency 3 samples, tail 0 samples\n", "Parameters (4)\n",
                           "  0   Gain     Gain   x     0.000 .. 2.000  1.000    -      automatable\n",
                           "  1   Swap     Swap   -     off .. on       off      1      automatable, list\n",
                           "  2   Mode     Mode   -     fixed .. fixed  fixed    -      read-only\n",
                           "automatable, list, program change\n", "Programs: \"Fake Programs\" (list 7)\n",
                           "  0  Unity\n  1  Half\n",
                           "  audio in   0  \"Stereo In\"   2 channels  main, active by default\n",
                           "  audio out  0  \"Stereo Out\"  2 channels  main, active by default\n"}) {
    // Does not stop at the first miss, so one run reports all the absent pieces, each with the
    // full output.
    EXPECT_NE(run.out.find(want), std::string::npos) << want << "\n---\n" << run.out;
  }
}

TEST_F(Tool, DemoWithoutTheNamedProgramStopsAfterTheCompleteFiles) {
  // The fake module has only the programs Unity and Half, so the demo fails when it asks for its
  // named program, after two files are already written.
  const ToolRun run = RunTool({"demo", "--plugin", kFakeBundle, "--out", dir / "demo"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "auralind: unknown program \"Tavrin's Space\"; the programs are \"Unity\", \"Half\"\n");
  // The piece and the default render are whole files; the failed one is absent.
  EXPECT_NE(run.out.find("demo: wrote " + (dir / "demo/demo-input.wav")), std::string::npos) << run.out;
  const Audio piece = ReadAudio(dir / "demo/demo-input.wav");
  // The piece lasts 8 seconds at 48 kHz, which is 384000 frames.
  EXPECT_EQ(piece.Frames(), 8 * 48000);
  // Equal samples also need the plug-in's latency to be taken out, as in an ordinary render.
  EXPECT_EQ(ReadAudio(dir / "demo/demo-default.wav").samples, piece.samples) << "the fake's default is unity gain";
  EXPECT_FALSE(FileExists(dir / "demo/demo-tavrins-space.wav"));
}

TEST_F(Tool, HelpAndVersionPrintToStandardOutput) {
  const ToolRun help = RunTool({"help"});
  EXPECT_EQ(help.exitCode, 0);
  // Only the usage line of the help is fixed, so the rest of its text can change freely; the
  // version output below is compared in full.
  EXPECT_NE(help.out.find("usage: auralind <command> [options]"), std::string::npos);
  const ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "auralind 1.0.0\n");
}

}  // namespace
}  // namespace pelmor::tools_test
