// A host that unloads the shipped bundle after showing its editor keeps
// running: each case (unload_cases.cpp) runs in a child process, which must
// end normally with status 0: not by a signal, not hung, and with no leak
// reported in the sanitizer build.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/xvfb.h"

extern char** environ;

namespace pelmor::testing {
namespace {

#ifdef PELMOR_UNLOAD_CASES
constexpr const char* kCases = PELMOR_UNLOAD_CASES;
#else
constexpr const char* kCases = "";
#endif

class ModuleUnload : public ::testing::TestWithParam<const char*> {};

TEST_P(ModuleUnload, LeavesTheHostRunning) {
  if (*kCases == '\0') GTEST_SKIP() << "the plug-in module is not part of this build";
  PELMOR_REQUIRE_XVFB();
  const std::string filter = std::string("--gtest_filter=Unload.") + GetParam();
  char* const argv[] = {const_cast<char*>(kCases), const_cast<char*>(filter.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kCases, nullptr, nullptr, argv, environ), 0);
  // A generous bound against a host that hangs (a thread joined at unload
  // that never ends).
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the host hung";
  }
  ASSERT_EQ(ended, pid);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the host died of signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleUnload,
                         ::testing::Values("AfterACopy", "WithoutACopy", "ThenLoadedAgain", "AfterTheXServerDied",
                                           "NeverButTheProcessExits"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pelmor::testing
