// Shared helpers of the command-line host's tests: a scratch folder, stereo
// test files, and running the built `auralind` program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmor::tools_test {

// A fresh folder removed with everything in it at destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

struct Audio {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved
  int64_t Frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
  float At(int64_t frame, int channel) const { return samples[static_cast<size_t>(frame * channels + channel)]; }
};

// A deterministic test signal: distinct sine mixtures per channel.
Audio TestSignal(int channels, int sampleRate, int64_t frames);

// Writes `a` with libsndfile in `format` (SF_FORMAT_* word); fails the test on error.
void WriteAudio(const std::string& path, const Audio& a, int format);
// Reads a whole file as 32-bit floats; fails the test on error.
Audio ReadAudio(const std::string& path);

void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool FileExists(const std::string& path);

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};
// Runs the built auralind with `args` (standard input empty).
ToolRun RunTool(const std::vector<std::string>& args);

// The built auralind started in the background; killed at destruction if it
// still runs.
class RunningTool {
 public:
  explicit RunningTool(const std::vector<std::string>& args);
  ~RunningTool();
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;
  bool Started() const { return pid_ > 0; }
  // Waits for the exit (at most `timeoutMs`, then kills it: exit code 128 + 9).
  ToolRun Wait(int timeoutMs = -1);

 private:
  ScratchDir io_;
  int pid_ = -1;
};

inline constexpr const char* kToolPath = PELMOR_AURALIND_TOOL;
inline constexpr const char* kFakeBundle = PELMOR_FAKE_BUNDLE;
inline constexpr const char* kAuralindBundle = PELMOR_AURALIND_BUNDLE;
inline constexpr const char* kKitEditorBundle = PELMOR_KIT_EDITOR_BUNDLE;  // a test plug-in with an editor

}  // namespace pelmor::tools_test
