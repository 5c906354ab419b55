// Rendering files through the fake module with the library: exact output,
// settings, programs, state, sample-accurate automation and every refusal.
#include "tools/cli/render.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "tools/direct.h"
#include "tools/pluginhost/module.h"
#include "tools/support.h"

namespace pelmor::cli {
namespace {

using tools_test::Audio;

// A render job spelled as a chain: Job(in, out).Program("Half").
struct Job {
  RenderJob job;
  // Only the two paths are set; the other fields keep the defaults of RenderJob until a chained
  // call changes them.
  Job(std::string in, std::string out) {
    job.input = std::move(in);
    job.output = std::move(out);
  }
  // Appends, so repeated calls add settings in order, whereas the calls below replace a single
  // field.
  Job& Set(std::string name, std::string text) {
    job.settings.push_back({std::move(name), std::move(text)});
    return *this;
  }
  Job& Program(std::string p) { return Assign(job.program, std::move(p)); }
  Job& LoadState(std::string p) { return Assign(job.loadState, std::move(p)); }
  Job& SaveState(std::string p) { return Assign(job.saveState, std::move(p)); }
  Job& Automation(std::string p) { return Assign(job.automation, std::move(p)); }
  // Lets a whole chain stand where a RenderJob is expected, as in the table of refusals. The
  // result is a copy, so it does not depend on the temporary Job.
  operator RenderJob() const { return job; }  // NOLINT(google-explicit-constructor)

 private:
  Job& Assign(std::string& field, std::string v) {
    field = std::move(v);
    return *this;
  }
};

// Gives each test its own folder with a 2000 frame stereo file at 48 kHz. The file holds float
// samples, so reading it back returns the signal unchanged and outputs can be compared for exact
// equality.
class RenderFake : public testing::Test {
 protected:
  void SetUp() override {
    signal = tools_test::TestSignal(2, 48000, 2000);
    tools_test::WriteAudio(dir / "in.wav", signal, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  }

  // Loads the module and creates a new plug-in for each call, so no parameter value carries over
  // from one render to the next except through a state file. The job is taken by value because
  // empty paths are filled in here with in.wav and out.wav.
  core::Result<RenderSummary> Run(RenderJob job) {
    core::Result<std::shared_ptr<pluginhost::Module>> m = pluginhost::Module::Load(tools_test::kFakeBundle);
    EXPECT_TRUE(m.Ok());
    core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::Create(*m, *(*m)->EffectClass());
    EXPECT_TRUE(p.Ok());
    Progress quiet(false, stderr, "render");
    if (job.input.empty()) job.input = dir / "in.wav";
    if (job.output.empty()) job.output = dir / "out.wav";
    return Render(**p, job, quiet);
  }

  tools_test::ScratchDir dir;
  Audio signal;
};

TEST_F(RenderFake, TheOutputIsTheInputThroughThePluginWithItsLatencyRemoved) {
  // The sizes go from one frame per block to a block longer than the whole file. 2000 is not a
  // multiple of 7, 64 or 512, so those runs end on a partial block.
  for (int block : {1, 7, 64, 512, 4096}) {
    SCOPED_TRACE(block);
    RenderJob job;
    job.blockSize = block;
    core::Result<RenderSummary> s = Run(job);
    ASSERT_TRUE(s.Ok()) << s.Err().Text();
    EXPECT_EQ(s->frames, 2000);
    EXPECT_EQ(s->sampleRate, 48000);
    const Audio out = tools_test::ReadAudio(dir / "out.wav");
    ASSERT_EQ(out.Frames(), 2000);
    // Comparing sample by sample also checks the timing: the fake module reports a latency of 3
    // samples, and a result that was still late by that much would not match.
    EXPECT_EQ(out.samples, signal.samples) << "gain 1 must give the input back exactly";
    EXPECT_EQ(out.samples, tools_test::ProcessDirect(tools_test::kFakeBundle, signal, 300).samples);
    // The folder listing shows that no temporary file stays behind after a successful render.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
  }
}

TEST_F(RenderFake, TheSummaryReportsDurationSpeedAndPeaks) {
  RenderJob job;
  job.settings = {{"Gain", "0.5"}};
  core::Result<RenderSummary> s = Run(job);
  ASSERT_TRUE(s.Ok());
  float peak[2] = {0, 0};
  for (int64_t i = 0; i < signal.Frames(); ++i) {
    // Works out the expected peaks from the input, as the largest absolute value per channel after
    // the gain of 0.5.
    for (int c = 0; c < 2; ++c) peak[c] = std::max(peak[c], std::fabs(signal.At(i, c) * 0.5f));
  }
  EXPECT_FLOAT_EQ(s->peak[0], peak[0]);
  EXPECT_FLOAT_EQ(s->peak[1], peak[1]);
  // The processing time differs from run to run, so it is replaced before the line is compared.
  // 2000 / 48000 is 0.0417 s, printed as 0.04; divided by 0.001 s that is 41.7, printed as 42x. A
  // peak of 0.5 is -6.02 dBFS, and a peak of 0 has no finite level and prints as -inf.
  RenderSummary fixed = *s;
  fixed.processSeconds = 0.001;
  fixed.peak[0] = 0.5f;
  fixed.peak[1] = 0;
  EXPECT_EQ(SummaryLine(fixed), dir / "out.wav" + ": 0.04 s at 48000 Hz, processed in 0.001 s (42x real time), "
                                                 "peak L -6.0 dBFS, R -inf dBFS");
}

TEST_F(RenderFake, SettingsAndProgramsApplyFromTheFirstSample) {
  struct Case {
    std::vector<Setting> settings;
    std::string program;
    float gain;
    bool swap;
  };
  // A parameter can be given by name or by number, and "swap" finds Swap whatever the case.
  // Settings and program are expected to hold from frame 0, so the loop below checks every frame
  // without skipping a start-up stretch.
  const Case cases[] = {
      {{{"Gain", "0.5"}}, "", 0.5f, false},
      {{{"0", "1.5"}, {"swap", "on"}}, "", 1.5f, true},
      {{}, "Half", 0.5f, false},
      {{{"Gain", "2"}}, "Half", 2.0f, false},  // a setting after the program wins
  };
  for (const Case& c : cases) {
    RenderJob job;
    job.settings = c.settings;
    job.program = c.program;
    core::Result<RenderSummary> s = Run(job);
    ASSERT_TRUE(s.Ok()) << s.Err().Text();
    const Audio out = tools_test::ReadAudio(dir / "out.wav");
    for (int64_t i = 0; i < out.Frames(); ++i) {
      // With the swap on, each output channel is compared with the opposite input channel.
      ASSERT_FLOAT_EQ(out.At(i, 0), signal.At(i, c.swap ? 1 : 0) * c.gain) << i;
      ASSERT_FLOAT_EQ(out.At(i, 1), signal.At(i, c.swap ? 0 : 1) * c.gain) << i;
    }
  }
}

TEST_F(RenderFake, AutomationChangesValuesAtExactlyTheirSamples) {
  tools_test::WriteText(dir / "auto.txt",
                        "# gain steps, then the channels swap\n"
                        "500smp Gain=0.25\n"
                        "0.02 Swap=on\n"   // frame 960
                        "1100smp, 0, 2\n"
                        "5 Gain=1\n");     // after the end: ignored with a warning
  RenderJob job;
  job.automation = dir / "auto.txt";
  // With blocks of 128 none of the changes falls on a block edge: 500 is 116 frames into its
  // block, 960 is 64 and 1100 is 76. The expected values below therefore hold only if changes take
  // effect inside a block.
  job.blockSize = 128;
  core::Result<RenderSummary> s = Run(job);
  ASSERT_TRUE(s.Ok()) << s.Err().Text();
  ASSERT_EQ(s->warnings.size(), 1u);
  EXPECT_EQ(s->warnings[0], dir / "auto.txt" + " line 5: 5.000 s is after the end of the input (0.042 s); ignored");
  const Audio out = tools_test::ReadAudio(dir / "out.wav");
  for (int64_t i = 0; i < out.Frames(); ++i) {
    // Gain and swap change independently: the gain steps at 500 and 1100, the source channel at
    // 960. The gain stays at 2 to the end because the entry at 5 s is ignored.
    const float gain = i < 500 ? 1.0f : i < 1100 ? 0.25f : 2.0f;
    const int src = i < 960 ? 0 : 1;
    ASSERT_FLOAT_EQ(out.At(i, 0), signal.At(i, src) * gain) << i;
  }
}

TEST_F(RenderFake, ASavedStateReproducesTheSettingsInALaterRender) {
  RenderJob first;
  first.settings = {{"Gain", "0.5"}, {"Swap", "on"}};
  first.saveState = dir / "s.state";
  ASSERT_TRUE(Run(first).Ok());
  const Audio a = tools_test::ReadAudio(dir / "out.wav");
  EXPECT_EQ(tools_test::ReadText(dir / "s.state").substr(0, 4), "FAKE");

  // This job names no settings of its own, and Run gives it a new plug-in, so equal samples can
  // only come from the loaded state.
  RenderJob second;
  second.loadState = dir / "s.state";
  second.output = dir / "again.wav";
  ASSERT_TRUE(Run(second).Ok());
  EXPECT_EQ(tools_test::ReadAudio(dir / "again.wav").samples, a.samples);
}

TEST_F(RenderFake, OutputKeepsTheInputEncodingInTheContainerItsNameAsksFor) {
  tools_test::WriteAudio(dir / "in16.wav", signal, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  RenderJob job;
  job.input = dir / "in16.wav";
  job.output = dir / "out.flac";
  ASSERT_TRUE(Run(job).Ok());
  // Zeroed because libsndfile expects the format field to be 0 when a file is opened for reading.
  SF_INFO info{};
  SNDFILE* f = sf_open((dir / "out.flac").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  // The format word joins container and encoding: FLAC comes from the output name, 16-bit PCM from
  // the input file.
  EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
}

TEST_F(RenderFake, BadInputFailsWithAClearMessageAndLeavesNoOutput) {
  tools_test::WriteAudio(dir / "mono.wav", tools_test::TestSignal(1, 48000, 100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  tools_test::WriteAudio(dir / "three.wav", tools_test::TestSignal(3, 48000, 100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  tools_test::WriteAudio(dir / "fast.wav", tools_test::TestSignal(2, 256000, 100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  tools_test::WriteText(dir / "text.wav", "hello");
  tools_test::WriteAudio(dir / "empty.wav", tools_test::TestSignal(2, 48000, 0), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  tools_test::WriteText(dir / "junk.state", "JUNKJUNKJUNK");
  tools_test::WriteText(dir / "bad-line.txt", "0 Gain=1\n1 Gain\n");
  tools_test::WriteText(dir / "bad-name.txt", "0 Gain=1\n0.01 Volume=3\n");
  tools_test::WriteText(dir / "bad-value.txt", "0.01 Gain=loud\n");
  tools_test::WriteText(dir / "read-only.txt", "0.01 Mode=fixed\n");
  // Taken once all the input files exist, so that anything new in the folder afterwards comes from
  // a render.
  const std::vector<std::string> before = dir.Entries();

  struct Case {
    const char* what;
    RenderJob job;
    std::string message;
  };
  const std::string in = dir / "in.wav";
  const std::string out = dir / "out.wav";
  // The cases cover the input file, the output path, settings, program, state and automation. The
  // last one differs: its input and audio output path are good and only the state file cannot be
  // written, yet out.wav must not remain either.
  const Case cases[] = {
      {"missing input", Job(dir / "nope.wav", out), "\"" + (dir / "nope.wav") + "\": no such file"},
      {"not audio", Job(dir / "text.wav", out), "\"" + (dir / "text.wav") + "\" is not an audio file this tool reads"},
      {"mono", Job(dir / "mono.wav", out), "\"" + (dir / "mono.wav") + "\" is mono; the effect works on stereo files only"},
      {"empty", Job(dir / "empty.wav", out), "\"" + (dir / "empty.wav") + "\" contains no audio"},
      {"three channels", Job(dir / "three.wav", out), "\"" + (dir / "three.wav") + "\" has 3 channels"},
      {"rate", Job(dir / "fast.wav", out), "the plug-in does not accept a sample rate of 256000 Hz"},
      {"extension", Job(in, dir / "out.mp3"), "cannot tell the output format from"},
      {"folder", Job(in, dir / "no/out.wav"), "cannot write \"" + (dir / "no/out.wav") + "\""},
      {"unknown name", Job(in, out).Set("Volume", "3"), "unknown parameter \"Volume\" ('auralind info' lists them)"},
      {"bad text", Job(in, out).Set("Gain", "loud"), "\"loud\" is not a value of \"Gain\""},
      {"read-only", Job(in, out).Set("Mode", "fixed"), "parameter \"Mode\" is read-only"},
      {"program", Job(in, out).Program("Loud"), "unknown program \"Loud\"; the programs are \"Unity\", \"Half\""},
      {"state missing", Job(in, out).LoadState(dir / "none.state"), "\"" + (dir / "none.state") + "\": no such file"},
      {"state rejected", Job(in, out).LoadState(dir / "junk.state"),
       "cannot load state \"" + (dir / "junk.state") + "\": the plug-in rejected the state"},
      {"automation missing", Job(in, out).Automation(dir / "none.txt"), "no such file"},
      {"automation line", Job(in, out).Automation(dir / "bad-line.txt"),
       dir / "bad-line.txt" + " line 2: expected TIME NAME=TEXT: \"1 Gain\""},
      {"automation name", Job(in, out).Automation(dir / "bad-name.txt"),
       dir / "bad-name.txt" + " line 2: unknown parameter \"Volume\""},
      {"automation value", Job(in, out).Automation(dir / "bad-value.txt"),
       dir / "bad-value.txt" + " line 1: \"loud\" is not a value of \"Gain\""},
      {"automation read-only", Job(in, out).Automation(dir / "read-only.txt"),
       dir / "read-only.txt" + " line 1: parameter \"Mode\" is read-only"},
      {"state folder", Job(in, out).SaveState(dir / "no/s.state"), "cannot write \"" + (dir / "no/s.state") + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::Result<RenderSummary> s = Run(c.job);
    ASSERT_FALSE(s.Ok());
    const std::string text = s.Err().String();
    // Looks for a part of the text, because the whole may say more, such as the result code after
    // a rejected state.
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line: " << text;
    // Also keeps the cases independent, since they share one folder and most of them name the same
    // out.wav.
    EXPECT_EQ(dir.Entries(), before) << "no output or temporary file may remain";
  }
}

}  // namespace
}  // namespace pelmor::cli
