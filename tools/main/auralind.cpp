// auralind: render audio through the Auralind plug-in from the command line.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cli/app.h"
#include "tools/cli/progress.h"
#include "tools/files/files.h"

int main(int argc, char** argv) {
  pelmor::files::InstallSignalCleanup();
  // argv[0] is dropped, so `auralind measure x` reaches Run as {"measure", "x"}.
  std::vector<std::string> args(argv + 1, argv + argc);
  pelmor::cli::Environment env;
  char exe[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // failure returns -1 and leaves env.executable as it was.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) env.executable.assign(exe, static_cast<size_t>(n));
  if (const char* home = std::getenv("HOME")) env.home = home;
  env.progress = pelmor::cli::StderrIsTerminal();
  return pelmor::cli::Run(args, env, stdout, stderr);
}
