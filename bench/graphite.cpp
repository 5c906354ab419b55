// Paints per second of the graphite skin: preparing the plate, repainting
// an unchanged face, and repainting while one dial (which feeds the
// diagram) moves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "auralind/editor/factory_states.h"
#include "auralind/editor/graphite.h"

namespace {

using auralind::graphite;
using auralind::testing::factoryStates;
using pelmor::panelkit::State;
using pelmor::panelskin::Image;

// Rounds the 720 x 300 face to whole pixels, so scale 2 gives 1440 x 600; callers pass the same
// scale to Paint so that the drawing fits the image.
Image frame(double scale) { return Image(int(std::lround(720 * scale)), int(std::lround(300 * scale))); }

void BM_PreparePlate(benchmark::State& st) {
  const double scale = double(st.range(0));
  const Image image = frame(scale);
  const std::vector<State> states = factoryStates();
  for (auto _ : st) {
    // Built anew in every iteration, so no paint can reuse a plate kept by an earlier one; the
    // skin's construction and destruction are timed too.
    graphite skin;
    skin.Paint(image, scale, states);
    benchmark::DoNotOptimize(image.Pixels());
  }
}
BENCHMARK(BM_PreparePlate)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RepaintUnchanged(benchmark::State& st) {
  const double scale = double(st.range(0));
  const Image image = frame(scale);
  const std::vector<State> states = factoryStates();
  graphite skin;
  // Untimed first paint with the loop's own image, scale and states, which keeps the plate's
  // preparation out of the figures.
  skin.Paint(image, scale, states);
  for (auto _ : st) {
    skin.Paint(image, scale, states);
    benchmark::DoNotOptimize(image.Pixels());
  }
}
BENCHMARK(BM_RepaintUnchanged)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RepaintMovingDial(benchmark::State& st) {
  const double scale = double(st.range(0));
  const Image image = frame(scale);
  std::vector<State> states = factoryStates();
  graphite skin;
  skin.Paint(image, scale, states);
  int n = 0;
  for (auto _ : st) {
    // Steps through 0.201, 0.202 up to 0.699, then 0.2 at n = 500, so no two successive paints see
    // the same value. Needs at least one state in the vector.
    states[0].Value = 0.2 + 0.001 * (++n % 500);
    skin.Paint(image, scale, states);
    benchmark::DoNotOptimize(image.Pixels());
  }
}
BENCHMARK(BM_RepaintMovingDial)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
