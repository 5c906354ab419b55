// Repaints of the panel's default look: the test layout with every widget
// kind, whole face each time, at scale 1 and 2, idle and after a host change.
#include <benchmark/benchmark.h>

#include "panel/panelkit/fakes.h"
#include "panel/panelskin/brush.h"
#include "panel/fontstore/fonts.h"

namespace {

using pelmor::panelkit::testing::PanelFixture;
using pelmor::panelskin::Image;

void BM_RepaintDefaultLook(benchmark::State& state) {
  const double scale = double(state.range(0));
  PanelFixture f;
  f.panel->focus = &f.w(0);
  Image img(int(420 * scale), int(250 * scale));
  f.panel->Paint(img, scale);
  for (auto _ : state) {
    f.panel->Paint(img, scale);
    benchmark::DoNotOptimize(img.Pixels());
  }
}
BENCHMARK(BM_RepaintDefaultLook)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A host value changes, the tick finds it and the face is repainted.
void BM_TickAndRepaintAfterAValueChanged(benchmark::State& state) {
  const double scale = double(state.range(0));
  PanelFixture f;
  Image img(int(420 * scale), int(250 * scale));
  f.panel->Paint(img, scale);
  int i = 0;
  for (auto _ : state) {
    f.params->values[2] = (i++ % 100) / 100.0;
    f.panel->Tick();
    f.panel->Paint(img, scale);
    benchmark::DoNotOptimize(img.Pixels());
  }
}
BENCHMARK(BM_TickAndRepaintAfterAValueChanged)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// An idle tick: the looks are computed and compared, nothing is painted.
void BM_IdleTick(benchmark::State& state) {
  PanelFixture f;
  Image img(420, 250);
  f.panel->Paint(img, 1);
  for (auto _ : state) f.panel->Tick();
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kNanosecond);

// Centred text through the skin brush, its face cached.
void BM_BrushText(benchmark::State& state) {
  pelmor::panelskin::Brush b;
  b.Reset(1, pelmor::panelskin::ParseFont(pelmor::fontstore::LiberationSansBold(), 0.69));
  Image img(200, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) img.At(x, y)[3] = 255;  // an opaque face
  for (auto _ : state) b.Text(img, pelmor::raster::Color{255, 219, 137, 255}, "Listener Distance", 100, 30, 13);
}
BENCHMARK(BM_BrushText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
