// The README's filter-chain file in a private PipeWire daemon (its own
// runtime folder, no D-Bus, the dummy driver, no session manager, no sound
// card): a file played into its sink with pw-cat and recorded from its output
// with pw-record equals `auralind render` of the same file, frame for frame,
// and a control changed with pw-cli is followed.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "lv2hosts/hosts.h"

namespace pelmor::lv2hosts_test {
namespace {

// The daemon's own configuration: no D-Bus, the dummy driver as the clock.
constexpr const char* kDaemonConfig = R"(context.properties = {
    core.daemon = true
    core.name = pipewire-0
    support.dbus = false
    default.clock.rate = 48000
    default.clock.quantum = 1024
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
]
context.objects = [
    { factory = spa-node-factory
        args = {
            factory.name = support.node.driver
            node.name = Dummy-Driver
            node.group = pipewire.dummy
            priority.driver = 20000
        }
    }
]
)";

constexpr const char* kSink = "effect_input.crosstalk_cancellation";
constexpr const char* kOutput = "effect_output.crosstalk_cancellation";
constexpr int kRate = 48000;
constexpr int kFrames = kRate / 2;  // real time: keep it short
constexpr int kPad = 4096;          // pw-cat drops the last partial quantum
// Silence before the sound: the player starts with its first link, and its
// second channel's link follows within this time.
constexpr int kLeadIn = 8192;

// The fenced block after the README's line naming the file.
std::string readmeFilterChain() {
  const std::string readme = tools_test::ReadText(PELMOR_SOURCE_DIR "/README.md");
  const size_t named = readme.find("pipewire.conf.d/crosstalk-cancellation.conf");
  if (named == std::string::npos) return {};
  const size_t open = readme.find("```\n", named);
  const size_t close = readme.find("\n```", open + 4);
  if (open == std::string::npos || close == std::string::npos) return {};
  return readme.substr(open + 4, close - open - 3);
}

std::string portConfig(const char* direction) {
  return std::string("{ direction = ") + direction +
         ", mode = dsp, format = { mediaType = audio, mediaSubtype = raw, format = F32P, rate = 48000, channels = 2, "
         "position = [ FL FR ] } }";
}

// kLeadIn frames of silence, a stereo signal whose first frame is not
// silent (the recording is aligned on it), then kPad frames of silence.
Audio paddedSignal() {
  Audio a = tools_test::TestSignal(2, kRate, kFrames);
  for (float& s : a.samples) s = 0.25f + s;
  a.samples.insert(a.samples.begin(), 2 * kLeadIn, 0.0f);
  a.samples.resize(a.samples.size() + 2 * kPad, 0.0f);
  return a;
}

class PipeWireFilterChain : public testing::Test {
 protected:
  void SetUp() override {
    const std::string conf = readmeFilterChain();
    ASSERT_NE(conf.find("libpipewire-module-filter-chain"), std::string::npos) << "no filter-chain block in README.md";
    std::filesystem::create_directories(dir / "conf/pipewire.conf.d");
    std::filesystem::create_directories(dir / "run");
    chmod((dir / "run").c_str(), 0700);
    tools_test::WriteText(dir / "conf/pipewire.conf", kDaemonConfig);
    tools_test::WriteText(dir / "conf/pipewire.conf.d/crosstalk-cancellation.conf", conf);
    client = {{"XDG_RUNTIME_DIR", dir / "run"}, {"PIPEWIRE_REMOTE", "pipewire-0"}, {"DBUS_SESSION_BUS_ADDRESS", ""}};
    Environment daemonEnv = client;
    daemonEnv["PIPEWIRE_CONFIG_DIR"] = dir / "conf";
    daemonEnv["LV2_PATH"] = kLV2Path;
    daemon = std::make_unique<Process>(std::vector<std::string>{"pipewire"}, daemonEnv);
    ASSERT_TRUE(waitForNode(kSink, 10000)) << daemon->Err();
    ASSERT_TRUE(waitForNode(kOutput, 2000)) << daemon->Err();
    setPortConfig(kSink, "Input");
    setPortConfig(kOutput, "Output");
    tools_test::WriteAudio(dir / "in.wav", paddedSignal(), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  }
  void TearDown() override {
    if (daemon) daemon->Stop();
  }

  bool waitForNode(const std::string& name, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      if (RunProgram({"pw-cli", "ls", "Node"}, client, 5000).out.find("\"" + name + "\"") != std::string::npos) return true;
      if (!daemon->Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void setPortConfig(const std::string& node, const char* direction) {
    const ToolRun run = RunProgram({"pw-cli", "s", node, "PortConfig", portConfig(direction)}, client, 5000);
    EXPECT_EQ(run.exitCode, 0) << node << ": " << run.err;
  }
  bool waitForPort(const std::string& port, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
      if (RunProgram({"pw-link", "-io"}, client, 5000).out.find(port) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void link(const std::string& from, const std::string& to) {
    ASSERT_TRUE(waitForPort(from, 5000)) << from;
    ASSERT_TRUE(waitForPort(to, 5000)) << to;
    const ToolRun run = RunProgram({"pw-link", from, to}, client, 5000);
    ASSERT_EQ(run.exitCode, 0) << from << " -> " << to << ": " << run.err;
  }

  // Plays in.wav into the sink and records the filter's output into `out`.
  Audio playAndRecord(const std::string& tag) {
    const std::string rec = "rec_" + tag, play = "play_" + tag, out = dir / (tag + ".wav");
    Process recorder({"pw-record", "-P", "{ node.name = " + rec + " }", "--rate", "48000", "--channels", "2",
                      "--format", "f32", out},
                     client);
    EXPECT_TRUE(waitForNode(rec, 5000));
    setPortConfig(rec, "Input");
    // Waits until linked, so that no frame is played into nothing.
    Process player({"pw-cat", "-p", "-P", "{ node.name = " + play + " node.want-driver = false }", dir / "in.wav"},
                   client);
    EXPECT_TRUE(waitForNode(play, 5000));
    setPortConfig(play, "Output");
    link(std::string(kOutput) + ":output_FL", rec + ":input_FL");
    link(std::string(kOutput) + ":output_FR", rec + ":input_FR");
    link(play + ":output_FL", std::string(kSink) + ":playback_FL");
    link(play + ":output_FR", std::string(kSink) + ":playback_FR");
    const ToolRun played = player.Wait(30000);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last quantum through the filter
    recorder.Stop();
    return tools_test::ReadAudio(out);
  }

  static int64_t firstSound(const Audio& a) {
    int64_t first = 0;
    while (first < a.Frames() && a.At(first, 0) == 0 && a.At(first, 1) == 0) ++first;
    return first;
  }

  // kFrames frames of `got` and `want`, each from its first non-silent frame
  // on, are equal, bit for bit.
  static testing::AssertionResult alignedEqual(const Audio& got, const Audio& want) {
    const int64_t g = firstSound(got), w = firstSound(want);
    if (got.Frames() - g < kFrames || want.Frames() - w < kFrames) {
      return testing::AssertionFailure() << "only " << got.Frames() - g << " frames after the first sound";
    }
    for (int64_t f = 0; f < kFrames; ++f) {
      for (int c = 0; c < 2; ++c) {
        if (std::memcmp(&got.samples[size_t((g + f) * 2 + c)], &want.samples[size_t((w + f) * 2 + c)], 4) != 0) {
          return testing::AssertionFailure() << "frame " << f << " channel " << c << ": " << got.At(g + f, c)
                                             << " vs " << want.At(w + f, c) << " (aligned at " << g << ")";
        }
      }
    }
    return testing::AssertionSuccess();
  }

  ScratchDir dir;
  Environment client;
  std::unique_ptr<Process> daemon;
};

TEST_F(PipeWireFilterChain, PlaysTheEffectFrameForFrameAndFollowsAControlChange) {
  const ToolRun render = tools_test::RunTool({"render", dir / "in.wav", dir / "vst3.wav", "--plugin", PELMOR_VST3_BUNDLE});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  EXPECT_TRUE(alignedEqual(playAndRecord("effect"), tools_test::ReadAudio(dir / "vst3.wav")));

  const ToolRun set = RunProgram(
      {"pw-cli", "s", kSink, "Props", "{ params = [ \"auralind:enabled\" 0.0 ] }"}, client, 5000);
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_TRUE(alignedEqual(playAndRecord("bypassed"), tools_test::ReadAudio(dir / "in.wav")))
      << "with enabled = 0 the input comes through unchanged";
}

}  // namespace
}  // namespace pelmor::lv2hosts_test
