// The process call's cost of input notes: blocks of 512 samples with notes
// in descending offsets (the worst order for an insertion sort), cut into 64
// sub-blocks by automation, for a component with a note input bus.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/bus/configuration.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "runtime/component.h"
#include "runtime/testing/fake_host.h"

namespace {

namespace vst3 = pelmor::vst3;
using pelmor::runtime::componentImpl;

constexpr int32_t kBlock = 512;

// The processor only reads the event count, so the time measured is almost all the process call
// around it and not audio work.
class notesIn : public pelmor::plugin::BaseProcessor {
 public:
  notesIn()
      : BaseProcessor(pelmor::bus::NewBuilder()
                          .WithStereoInput("In")
                          .WithStereoOutput("Out")
                          .WithEventInput("Notes", 16)
                          .MustBuild()) {
    std::vector<std::unique_ptr<pelmor::param::Parameter>> params;
    params.push_back(pelmor::param::New(1, "Gain").MustBuild());
    (void)Parameters().Add(std::move(params));
  }
  void ProcessAudio(pelmor::process::Context& ctx) override {
    benchmark::DoNotOptimize(ctx.InputEvents().Len());
  }
};

// Argument: notes per block. "notes" counts notes handed over per second.
void BM_ProcessNotes(benchmark::State& state) {
  componentImpl c(std::make_unique<notesIn>());
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBlock, 48000};
  // Each call returns non-zero on failure, and || stops at the first one that does, so no later
  // step runs on a component that is only partly set up.
  if (c.initialize() || c.setupProcessing(&setup) || c.setActive(true) || c.setProcessing(true)) {
    state.SkipWithError("set-up failed");
    return;
  }
  std::vector<float> in(kBlock), out(kBlock);
  float* inPtrs[2] = {in.data(), in.data()};
  float* outPtrs[2] = {out.data(), out.data()};
  vst3::AudioBusBuffers inBus{2, 0, {inPtrs}}, outBus{2, 0, {outPtrs}};
  pelmor::testing::FakeEvents notes;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    // Offsets fall as i grows: with n = 1000, i = 0 gives 511, i = 500 gives 255 and i = 999 gives
    // 0. The product is taken in 64 bits so that a larger note count cannot overflow it, and n = 0
    // never reaches the division.
    const int32_t offset = kBlock - 1 - static_cast<int32_t>(static_cast<int64_t>(i) * kBlock / n);
    notes.events.push_back(pelmor::testing::FakeEvents::NoteOn(offset, 0, static_cast<int16_t>(i % 128), 0.5f));
  }
  // Gain automation at 64 offsets.
  pelmor::testing::FakeChanges automation;
  std::vector<std::pair<vst3::int32, double>> points;
  // Points lie 8 samples apart, from offset 0 to 504, with values rising from 0 to 63/64.
  for (int i = 0; i < 64; ++i) points.emplace_back(i * (kBlock / 64), i / 64.0);
  // The ID must match the Gain parameter that notesIn registers as 1.
  automation.Add(1, std::move(points));
  vst3::ProcessData data{};
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = kBlock;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = &automation;
  data.inputEvents = &notes;
  for (auto _ : state) benchmark::DoNotOptimize(c.process(&data));
  // The rate is n times the iterations over the elapsed time: 1000 notes in a 10 µs call read as
  // 100 million per second.
  state.counters["notes"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
// The run without notes gives the cost of the call and its automation alone, as a base for the
// other two.
BENCHMARK(BM_ProcessNotes)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
