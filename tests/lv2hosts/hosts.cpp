/*
 * Runs programs as child processes with their output captured in files, and turns such output into
 * values that tests can compare. The constructor of Process spawns the child, Running polls and
 * reaps it, and Wait and Stop both end by collecting exit code and text. The methods share pid_
 * and status_: status_ stays negative until the child has been reaped, and from then on no signal
 * is sent to its group. PresetsOfBundle uses the same path through RunProgram to read the bundle's
 * presets.
 */
#include "lv2hosts/hosts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace pelmor::lv2hosts_test {

// Inherited variables that extra also names are left out first, so a name never appears with both
// its old and its new value. An empty value still sets the variable, as "NAME=".
std::vector<std::string> EnvironmentWith(const Environment& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (extra.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

Process::Process(const std::vector<std::string>& argv, const Environment& extra, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (io_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (io_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group: Stop ends its children too
  posix_spawnattr_setpgroup(&attr, 0);
  // args and env own the characters that a and e point into, so neither may change or go away
  // before the spawn call has returned.
  std::vector<std::string> args = argv, env = EnvironmentWith(extra);
  std::vector<char*> a, e;
  for (std::string& s : args) a.push_back(s.data());
  a.push_back(nullptr);
  for (std::string& s : env) e.push_back(s.data());
  e.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, &attr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns the error number itself. On failure pid_ keeps its -1, which makes the
  // other methods treat the child as never started.
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(rc);
    return;
  }
  pid_ = pid;
}

// A reaped child is skipped because the system may have given its pid to another process.
// Otherwise the negative pid kills the whole group, and waitpid keeps the child from staying
// behind as a zombie.
Process::~Process() {
  if (pid_ <= 0 || status_ >= 0) return;
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool Process::Running() {
  if (pid_ <= 0 || status_ >= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // A child can be reaped only once, so its status is kept here for Wait.
  status_ = status;
  return false;
}

// Polls every 10 ms and counts the sleeps, not the clock: with a timeout of 25 the kill comes
// after three sleeps. A process that never started gives a default ToolRun.
ToolRun Process::Wait(int timeoutMs) {
  ToolRun run;
  if (pid_ <= 0) return run;
  for (int waited = 0; Running(); waited += 10) {
    if (waited >= timeoutMs) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      break;
    }
    usleep(10000);
  }
  // Follows the shell's convention: exit(3) gives 3, death by SIGTERM (15) gives 143.
  run.exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  run.out = Out();
  run.err = Err();
  return run;
}

ToolRun Process::Stop() {
  if (Running()) kill(-pid_, SIGTERM);
  return Wait(10000);
}

std::string Process::Out() const { return tools_test::ReadText(io_ / "stdout"); }
std::string Process::Err() const { return tools_test::ReadText(io_ / "stderr"); }

bool Have(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

// Collects labels, ports and values in separate maps and joins them after the loop, so the order
// of the statements does not matter.
std::map<std::string, std::vector<std::pair<std::string, float>>> PresetsOfBundle() {
  // N-Triples through sordi: one statement a line.
  const ToolRun triples = RunProgram({"sordi", std::string(kBundleDir) + "/presets.ttl"});
  EXPECT_EQ(triples.exitCode, 0) << triples.err;
  std::map<std::string, std::string> labelOf;                      // preset -> label
  std::map<std::string, std::string> presetOf;                     // port node -> preset
  std::map<std::string, std::pair<std::string, float>> portValue;  // port node -> (symbol, value)
  std::istringstream lines(triples.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string s, p;
    words >> s >> p;
    // The object is the rest of the line, not a third word, because a label may contain spaces.
    // For an object "0.5"^^<type> the literal is 0.5, without the datatype.
    std::string o = line.substr(s.size() + p.size() + 2);
    o = o.substr(0, o.rfind(" ."));
    const auto literal = [&o] { return o.substr(1, o.find('"', 1) - 1); };
    if (p == "<http://www.w3.org/2000/01/rdf-schema#label>") labelOf[s] = literal();
    if (p == "<http://lv2plug.in/ns/lv2core#port>") presetOf[o] = s;
    if (p == "<http://lv2plug.in/ns/lv2core#symbol>") portValue[s].first = literal();
    if (p == "<http://lv2plug.in/ns/ext/presets#value>") portValue[s].second = std::strtof(literal().c_str(), nullptr);
  }
  std::map<std::string, std::vector<std::pair<std::string, float>>> presets;
  // Ports come in the order of their node names, not of the file. Presets with the same label
  // share one list.
  for (const auto& [node, preset] : presetOf) presets[labelOf[preset]].push_back(portValue[node]);
  return presets;
}

testing::AssertionResult SameAudio(const Audio& a, const Audio& b) {
  if (a.channels != b.channels || a.Frames() != b.Frames()) {
    return testing::AssertionFailure() << a.channels << " x " << a.Frames() << " frames vs " << b.channels << " x "
                                       << b.Frames();
  }
  // Comparing bytes tells 0.0 from -0.0 and lets NaNs with the same bits count as equal, which ==
  // would not do.
  for (size_t i = 0; i < a.samples.size(); ++i) {
    if (std::memcmp(&a.samples[i], &b.samples[i], sizeof(float)) != 0) {
      return testing::AssertionFailure() << "sample " << i << ": " << a.samples[i] << " vs " << b.samples[i];
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace pelmor::lv2hosts_test
