// The crosstalk editor as a host opens and drives it, the module linked in
// and reached through its entry points, on a private Xvfb server: createView
// to the first frame on the screen (cold: the first editor of the process,
// which parses the font and decodes the pictures; warm: a later one, which
// still builds its panel, scales the plate picture and prepares the plate),
// a tick that finds one dial changed by the host and repaints and presents,
// and an idle tick. Without X: the panel's repaint after one dial changed,
// and with nothing changed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "auralind/editor/fake_host.h"
#include "auralind/editor/hosted/editor_host.h"
#include "auralind/editor/layout.h"
#include "panel/panelskin/image.h"
#include "vst3/vst3.h"

extern "C" pelmor::vst3::IPluginFactory* GetPluginFactory();

namespace {

using namespace pelmor;
using namespace pelmor::vst3;
using auralind::testing::editorHost;

constexpr ParamID kOutputGain = 7, kRecursionSteps = 2;

// One host (its Xvfb server, window and plug-in instance) for the whole run.
editorHost* host(benchmark::State& state) {
  static editorHost* h = [] {
    IPluginFactory* f = GetPluginFactory();
    auto* n = new editorHost(f);
    f->vtbl->release(f);
    if (!n->ready()) {
      delete n;
      return static_cast<editorHost*>(nullptr);
    }
    return n;
  }();
  if (h == nullptr) state.SkipWithError("Xvfb or the plug-in is not available");
  return h;
}

// The editor's timer, once the view is attached.
ITimerHandler* timer(const editorHost& h) {
  return h.frame.timers.size() == 1 ? h.frame.timers[0].handler : nullptr;
}

// createView → attached → the first frame on the screen: the first tick's
// event pump is a round trip on the editor's connection, so when it returns
// the server has drawn what attached presented (and, at scale 2, what the
// host's confirmed resize presented).
void openToFirstFrame(benchmark::State& state, float scale) {
  editorHost* h = host(state);
  if (h == nullptr) return;
  for (auto _ : state) {
    if (!h->open(scale) || timer(*h) == nullptr) {
      state.SkipWithError("the editor did not open");
      return;
    }
    h->tick();
    state.PauseTiming();
    h->close();
    state.ResumeTiming();
  }
}

// Registered first, so that it is the process's first editor.
void BM_FirstFrameCold(benchmark::State& state) { openToFirstFrame(state, 1); }
BENCHMARK(BM_FirstFrameCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State& state) { openToFirstFrame(state, float(state.range(0))); }
BENCHMARK(BM_FirstFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Timer ticks on an open editor: `change` runs before each (nothing: idle).
template <class Change>
void ticks(benchmark::State& state, float scale, Change change) {
  editorHost* h = host(state);
  if (h == nullptr) return;
  ITimerHandler* t = h->open(scale) ? timer(*h) : nullptr;
  if (t == nullptr) {
    state.SkipWithError("the editor did not open");
    return;
  }
  for (int i = 0; i < 3; ++i) t->vtbl->onTimer(t);  // the first expose and frame
  int n = 0;
  for (auto _ : state) {
    change(h, ++n);
    t->vtbl->onTimer(t);
  }
  h->close();
}

// The host moves a dial (as automation does); the next tick sees it,
// repaints the face and presents it.
void BM_TickAfterADialChanged(benchmark::State& state) {
  ticks(state, float(state.range(0)),
        [](editorHost* h, int n) { h->setParameter(kOutputGain, 0.5 + 0.001 * (n % 200)); });
}
BENCHMARK(BM_TickAfterADialChanged)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The host's timer firing on an idle editor: one event pump, a server round
// trip (bench_view's BM_ServerRoundTrip measures a bare one).
void BM_IdleTick(benchmark::State& state) {
  ticks(state, 1, [](editorHost*, int) {});
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

// The repaint alone (no window). Argument 0 is the scale, argument 1 the dial
// changed since the last paint: 7 (the master dial, its part redrawn), 2
// (recursion steps, which also redraws the diagram) or none (-1: an expose,
// everything from the caches).
void BM_Repaint(benchmark::State& state) {
  const double scale = double(state.range(0));
  const int64_t id = state.range(1);
  auto params = std::make_shared<auralind::testing::fakeHost>();
  auto built = auralind::newPanel(params, params->controls);
  if (!built) {
    state.SkipWithError("no panel");
    return;
  }
  auto& panel = **built;
  panelskin::Image image(int(std::lround(720 * scale)), int(std::lround(300 * scale)));
  panel.Paint(image, scale);
  int n = 0;
  for (auto _ : state) {
    if (id >= 0) params->controls[size_t(id)]->SetNormalized(0.3 + 0.001 * (++n % 400));
    panel.Paint(image, scale);
    benchmark::DoNotOptimize(image.Pixels());
  }
}
BENCHMARK(BM_Repaint)
    ->ArgNames({"scale", "dial"})
    ->Args({1, kOutputGain})
    ->Args({2, kOutputGain})
    ->Args({1, kRecursionSteps})
    ->Args({2, kRecursionSteps})
    ->Args({1, -1})
    ->Args({2, -1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
