// Writes the skin's five pictures into the folder given as the argument, each
// drawn on its own thread.
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // The file names must match those embedded by embedded.cpp. The jobs borrow dir by reference,
  // which holds because every thread is joined before main returns.
  const std::vector<std::function<bool()>> jobs = {
      [&] { return artgen::Plate().WriteJpeg(dir + "/plate.jpg", 1, 95); },
      [&] { return artgen::Knob().WritePng(dir + "/knob.png", 2); },
      [&] { return artgen::Master().WritePng(dir + "/master.png", 3); },
      [&] { return artgen::SlideSwitch(false).WritePng(dir + "/switch_off.png", 4); },
      [&] { return artgen::SlideSwitch(true).WritePng(dir + "/switch_on.png", 5); },
  };
  // Each thread writes its own char; vector<bool> packs flags into shared words, so parallel
  // writes would race.
  std::vector<char> ok(jobs.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < jobs.size(); ++i) threads.emplace_back([&, i] { ok[i] = jobs[i](); });
  // Joining first makes the flags safe to read, and one failed picture doesn't stop the others
  // from being written.
  for (std::thread& t : threads) t.join();
  for (char written : ok) {
    if (!written) {
      std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], dir.c_str());
      return 1;
    }
  }
  return 0;
}
