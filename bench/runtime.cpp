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

namespace {

namespace vst3 = pelmor::vst3;
using pelmor::runtime::componentImpl;

constexpr int32_t kBlock = 512;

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

struct eventList : vst3::IEventList {
  std::vector<vst3::Event> events;
  eventList() : IEventList{&table} {}
  static eventList* me(void* p) { return static_cast<eventList*>(static_cast<vst3::IEventList*>(p)); }
  static vst3::tresult query(void*, const char*, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  static vst3::uint32 ref(void*) { return 1; }
  static vst3::int32 count(void* p) { return static_cast<vst3::int32>(me(p)->events.size()); }
  static vst3::tresult get(void* p, vst3::int32 i, vst3::Event* e) {
    *e = me(p)->events[static_cast<size_t>(i)];
    return vst3::kResultOk;
  }
  static vst3::tresult add(void*, vst3::Event*) { return vst3::kResultOk; }
  static constexpr vst3::IEventListVtbl table = {&query, &ref, &ref, &count, &get, &add};
};

struct gainQueue : vst3::IParamValueQueue {
  gainQueue() : IParamValueQueue{&table} {}
  static vst3::tresult query(void*, const char*, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  static vst3::uint32 ref(void*) { return 1; }
  static vst3::ParamID id(void*) { return 1; }
  static vst3::int32 count(void*) { return 64; }
  static vst3::tresult get(void*, vst3::int32 i, vst3::int32* offset, double* value) {
    *offset = i * (kBlock / 64);
    *value = i / 64.0;
    return vst3::kResultOk;
  }
  static vst3::tresult add(void*, vst3::int32, double, vst3::int32*) { return vst3::kResultFalse; }
  static constexpr vst3::IParamValueQueueVtbl table = {&query, &ref, &ref, &id, &count, &get, &add};
};

struct changes : vst3::IParameterChanges {
  gainQueue gain;
  changes() : IParameterChanges{&table} {}
  static vst3::tresult query(void*, const char*, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  static vst3::uint32 ref(void*) { return 1; }
  static vst3::int32 count(void*) { return 1; }
  static vst3::IParamValueQueue* data(void* p, vst3::int32) {
    return &static_cast<changes*>(static_cast<vst3::IParameterChanges*>(p))->gain;
  }
  static vst3::IParamValueQueue* add(void*, const vst3::ParamID*, vst3::int32*) { return nullptr; }
  static constexpr vst3::IParameterChangesVtbl table = {&query, &ref, &ref, &count, &data, &add};
};

// Argument: notes per block. "notes" counts notes handed over per second.
void BM_ProcessNotes(benchmark::State& state) {
  componentImpl c(std::make_unique<notesIn>());
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBlock, 48000};
  if (c.initialize() || c.setupProcessing(&setup) || c.setActive(true) || c.setProcessing(true)) {
    state.SkipWithError("set-up failed");
    return;
  }
  std::vector<float> in(kBlock), out(kBlock);
  float* inPtrs[2] = {in.data(), in.data()};
  float* outPtrs[2] = {out.data(), out.data()};
  vst3::AudioBusBuffers inBus{2, 0, {inPtrs}}, outBus{2, 0, {outPtrs}};
  eventList notes;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    vst3::Event e{};
    e.type = vst3::Event::kNoteOnEvent;
    e.sampleOffset = kBlock - 1 - static_cast<int32_t>(static_cast<int64_t>(i) * kBlock / n);
    e.noteOn = {0, static_cast<int16_t>(i % 128), 0.0f, 0.5f, 0, -1};
    notes.events.push_back(e);
  }
  changes automation;
  vst3::ProcessData data{};
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = kBlock;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = &automation;
  data.inputEvents = &notes;
  for (auto _ : state) benchmark::DoNotOptimize(c.process(&data));
  state.counters["notes"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ProcessNotes)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
