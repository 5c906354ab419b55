/*
 * Gives tests temporary folders, generated audio, whole-file access and control of a child
 * process. The child writes its output to files in a scratch folder of its own, so it cannot stall
 * on a full pipe while the test waits, and Wait reads them after the exit. A positive pid_ means a
 * child still to be reaped, and Wait and the destructor both rely on that.
 */
#include "tools/support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace pelmor::tools_test {

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "auralind-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  // With an error code, remove_all reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

Audio TestSignal(int channels, int sampleRate, int64_t frames) {
  Audio a;
  a.channels = channels;
  a.sampleRate = sampleRate;
  a.samples.resize(static_cast<size_t>(frames * channels));
  for (int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double t = static_cast<double>(i) / sampleRate;
      // The peak stays within 0.3 + 0.2 = 0.5, so integer formats do not clip. Channel 0 mixes 300
      // and 1234 Hz, channel 1 mixes 470 and 1311 Hz.
      const double v = 0.3 * std::sin(2 * M_PI * (300 + 170 * c) * t) + 0.2 * std::sin(2 * M_PI * (1234 + 77 * c) * t);
      a.samples[static_cast<size_t>(i * channels + c)] = static_cast<float>(v);
    }
  }
  return a;
}

void WriteAudio(const std::string& path, const Audio& a, int format) {
  SF_INFO info{};
  info.channels = a.channels;
  info.samplerate = a.sampleRate;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
  EXPECT_EQ(sf_writef_float(f, a.samples.data(), a.Frames()), a.Frames());
  sf_close(f);
}

Audio ReadAudio(const std::string& path) {
  Audio a;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  // ASSERT needs a void function, so the failure is recorded and an empty Audio returned.
  if (f == nullptr) {
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return a;
  }
  a.channels = info.channels;
  a.sampleRate = info.samplerate;
  a.samples.resize(static_cast<size_t>(info.frames * info.channels));
  EXPECT_EQ(sf_readf_float(f, a.samples.data(), info.frames), info.frames);
  sf_close(f);
  return a;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  ASSERT_TRUE(f.good()) << path;
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  // A file that cannot be opened reads as an empty string.
  return s.str();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The temporary lives until the full expression ends, so its scratch folder still exists while
// Wait reads the output.
ToolRun RunTool(const std::vector<std::string>& args) { return RunningTool(args).Wait(); }

RunningTool::RunningTool(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (io_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (io_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {kToolPath};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, which must therefore be complete before this loop and
  // outlive the spawn.
  for (std::string& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, kToolPath, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << kToolPath;
    return;
  }
  pid_ = pid;
}

RunningTool::~RunningTool() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

ToolRun RunningTool::Wait(int timeoutMs) {
  ToolRun run;
  if (pid_ <= 0) return run;
  int status = 0;
  if (timeoutMs < 0) {
    waitpid(pid_, &status, 0);
  } else {
    // Polls every 10 ms and looks once more before killing: a limit of 25 means checks at 0, 10,
    // 20 and 30.
    for (int waited = 0;; waited += 10) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) break;
      if (waited >= timeoutMs) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(10000);
    }
  }
  // The child is reaped and its pid may be reused, so the destructor must no longer signal it.
  pid_ = -1;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadText(io_ / "stdout");
  run.err = ReadText(io_ / "stderr");
  return run;
}

}  // namespace pelmor::tools_test
