// `auralind fit`'s search with the shipped module through its VST3
// interfaces, for the default band (200 Hz - 8 kHz) and sweet spot (5 cm),
// from the default program, in rooms of SPACING / DISTANCE cm; and one
// evaluation of a setting (render and listen), the unit the search spends.
#include <benchmark/benchmark.h>

#include <memory>

#include "tools/cli/render.h"
#include "tools/fit/search.h"
#include "tools/pluginhost/module.h"
#include "tools/pluginhost/plugin.h"

namespace {

namespace fit = pelmor::fit;
namespace measure = pelmor::measure;
namespace pluginhost = pelmor::pluginhost;

struct Loaded {
  std::shared_ptr<pluginhost::Module> module;
  pluginhost::ClassInfo cls;
};

bool Load(Loaded& l) {
#ifdef PELMOR_BUNDLE
  pelmor::core::Result<std::shared_ptr<pluginhost::Module>> m = pluginhost::Module::Load(PELMOR_BUNDLE);
  if (!m) return false;
  pelmor::core::Result<pluginhost::ClassInfo> cls = (*m)->EffectClass();
  if (!cls) return false;
  l = {*m, *cls};
  return true;
#else
  (void)l;
  return false;
#endif
}

// Arguments: spacing and listening distance of the room, cm.
void BM_FitSearch(benchmark::State& state) {
  Loaded l;
  if (!Load(l)) {
    state.SkipWithError("no Auralind module");
    return;
  }
  const measure::Room room{static_cast<double>(state.range(0)), static_cast<double>(state.range(1))};
  measure::MeasureJob start;
  start.room = room;
  const fit::Criteria criteria;
  double objective = 0, evaluations = 0;
  for (auto _ : state) {
    pelmor::core::Result<std::unique_ptr<pluginhost::Plugin>> reference = pluginhost::Plugin::Create(l.module, l.cls);
    pelmor::core::Result<fit::Space> space = fit::Space::Make(**reference, {}, room.distance);
    fit::Evaluator evaluator(l.module, l.cls, start, "", room, criteria);
    pelmor::core::Result<fit::Found> found = fit::Search(*space, evaluator, fit::Budget{}, nullptr);
    if (!found || !found->best) {
      state.SkipWithError("the search failed");
      return;
    }
    objective = found->best->score.objective;
    evaluations = found->evaluations;
  }
  state.counters["objective_db"] = objective;
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_FitSearch)->Args({180, 200})->Args({250, 250})->ArgNames({"spacing", "distance"})->Iterations(1)
    ->Unit(benchmark::kSecond);

// One setting rendered through the module and heard at the sweet spot's
// head positions; argument: the shelf frequency in Hz, which sets how long
// the responses ring.
void BM_FitEvaluation(benchmark::State& state) {
  Loaded l;
  if (!Load(l)) {
    state.SkipWithError("no Auralind module");
    return;
  }
  const measure::Room room{180, 200};
  measure::MeasureJob start;
  start.room = room;
  fit::Evaluator evaluator(l.module, l.cls, start, "", room, fit::Criteria{});
  const std::string frequency = std::to_string(state.range(0)) + " Hz";
  int k = 0;
  for (auto _ : state) {
    // A new attenuation each time, so that nothing is answered from memory.
    const std::string attenuation = std::to_string(-1.0 - 1e-3 * (k++ % 10000));
    pelmor::core::Result<fit::Trial> t =
        evaluator.Evaluate({{"Filter Frequency", frequency}, {"Attenuation", attenuation}});
    if (!t) {
      state.SkipWithError("the evaluation failed");
      return;
    }
    benchmark::DoNotOptimize(t->score.objective);
  }
}
BENCHMARK(BM_FitEvaluation)->Arg(4000)->Arg(1400)->Arg(200)->Arg(20)->ArgName("shelf_hz")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
