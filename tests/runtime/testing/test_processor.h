// A small processor for runtime and module tests: records what it is asked
// to do and can be told to fail, throw or emit notes.
#pragma once

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/format.h"
#include "framework/bus/configuration.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/process/context.h"
#include "runtime/product.h"

namespace pelmor::testing {

inline constexpr uint32_t kGain = 1;
inline constexpr uint32_t kMix = 2;

// One ProcessAudio call as the processor saw it.
struct BlockSeen {
  int32_t numSamples = 0;
  size_t inputs = 0;
  size_t outputs = 0;
  double gain = 0;
  double mix = 0;
  process::TransportInfo transport;
  std::vector<midi::Event> events;
  double sampleRate = 0;
  int32_t coalesced = 0;
  int32_t dropped = 0;
  int32_t droppedEvents = 0;
};

class TestProcessor : public plugin::BaseProcessor,
                      public plugin::AutomationParameterProcessor,
                      public plugin::TerminatingProcessor {
 public:
  explicit TestProcessor(std::optional<bus::Configuration> buses = std::nullopt)
      : BaseProcessor(std::move(buses)) {
    std::vector<std::unique_ptr<param::Parameter>> params;
    params.push_back(param::New(kGain, "Gain").Default(0.5).MustBuild());
    params.push_back(param::New(kMix, "Mix").MustBuild());
    (void)Parameters().Add(std::move(params));
    ++alive;
  }
  ~TestProcessor() override { --alive; }

  core::Error SetActive(bool active) override {
    if (throwInSetActive) core::Fatal("test: set active failed on purpose");
    return BaseProcessor::SetActive(active);
  }

  void ProcessAudio(process::Context& ctx) override {
    if (throwInProcess) core::Fatal("test: processor failed on purpose");
    BlockSeen b;
    b.numSamples = ctx.NumSamples();
    b.inputs = ctx.Input.size();
    b.outputs = ctx.Output.size();
    b.gain = Parameters().GetNormalized(kGain).first;
    b.mix = Parameters().GetNormalized(kMix).first;
    b.transport = ctx.Transport;
    b.sampleRate = ctx.SampleRate;
    b.coalesced = ctx.CoalescedParameterChanges();
    b.dropped = ctx.DroppedParameterChanges();
    b.droppedEvents = ctx.DroppedInputEvents();
    if (record) ctx.InputEvents().AppendAllEvents(b.events);
    // Output = input * gain, channel by channel.
    for (size_t c = 0; c < ctx.Output.size(); ++c) {
      for (size_t i = 0; i < ctx.Output[c].size(); ++i) {
        const float in = c < ctx.Input.size() && i < ctx.Input[c].size() ? ctx.Input[c][i] : 0.0f;
        ctx.Output[c][i] = in * static_cast<float>(b.gain);
      }
    }
    for (const midi::Event& e : emit) ctx.OutputEvents().Add(e);
    if (record) blocks.push_back(std::move(b));
  }

  void AutomationParameterChanged(uint32_t id, double value) override {
    if (record) automation.push_back({id, value});
  }

  core::Error Terminate() override {
    ++terminations;
    ++terminatedTotal;
    if (failTerminate) return core::Errorf("test: terminate failed");
    return {};
  }

  core::Error Initialize(double sampleRate, int32_t maxBlockSize) override {
    initializedWith.push_back({sampleRate, maxBlockSize});
    if (failInitialize) return core::Errorf("test: initialize failed");
    return BaseProcessor::Initialize(sampleRate, maxBlockSize);
  }

  bool record = true;
  bool throwInProcess = false;
  bool throwInSetActive = false;
  bool failInitialize = false;
  bool failTerminate = false;
  std::vector<midi::Event> emit;
  std::vector<BlockSeen> blocks;
  std::vector<std::pair<uint32_t, double>> automation;
  std::vector<std::pair<double, int32_t>> initializedWith;
  int terminations = 0;

  // Over all instances of the process.
  static inline std::atomic<int> alive{0};
  static inline std::atomic<int> terminatedTotal{0};
};

// Its latency follows the Mix parameter (0..100 samples).
class LatencyProcessor : public TestProcessor, public plugin::LatencyChangeProcessor {
 public:
  int32_t GetLatencySamples() override {
    return static_cast<int32_t>(Parameters().GetNormalized(kMix).first * 100);
  }
  void SetLatencyChangeNotifier(std::function<void()> notify) override { notifier = std::move(notify); }
  std::function<void()> notifier;
};

// Records every traced host call.
class ObservedProcessor : public TestProcessor, public plugin::HostCallObserver {
 public:
  using TestProcessor::TestProcessor;
  void ObserveHostCall(const plugin::HostCall& call) override { calls.push_back(call); }
  std::vector<plugin::HostCall> calls;
};

// A stereo effect with a note input and a note output bus.
inline bus::Configuration NoteBuses() {
  return bus::NewBuilder()
      .WithStereoInput("In")
      .WithStereoOutput("Out")
      .WithEventInput("Notes In", 16)
      .WithEventOutput("Notes Out", 16)
      .MustBuild();
}

inline constexpr uint32_t kProgramParam = 7;

// Three factory programs ("Zero", "One", "Two"; default "One") on parameter
// kProgramParam. A program sets Gain to index / 10. Records every program it
// applies (with the program parameter's value at that moment and the thread)
// and every controller edit; with `pinMix` set, Mix keeps that value whatever
// the controller sends.
class ProgramProcessor : public TestProcessor,
                         public plugin::FactoryProgramProvider,
                         public plugin::ControllerParameterProcessor {
 public:
  struct Applied {
    int32_t index = 0;
    double programBefore = 0;
    std::thread::id thread;
  };

  ProgramProcessor() { record = false; }

  plugin::FactoryProgramList FactoryPrograms() override { return list; }
  void ApplyFactoryProgram(int32_t index) override {
    const double before = Parameters().GetNormalized(kProgramParam).first;
    {
      std::lock_guard lock(mu);
      applied.push_back({index, before, std::this_thread::get_id()});
    }
    Parameters().Get(kGain)->SetNormalized(index / 10.0);
  }
  void ControllerParameterChanged(uint32_t id, double value) override {
    edits.push_back({id, value});
    if (id == kMix && pinMix) Parameters().Get(kMix)->SetNormalized(*pinMix);
  }
  // What one ProcessAudio call saw.
  struct Seen {
    int32_t numSamples = 0;
    double gain = 0;
    double program = 0;
    bool operator==(const Seen&) const = default;
  };
  void ProcessAudio(process::Context& ctx) override {
    TestProcessor::ProcessAudio(ctx);
    if (recordGains) {
      seen.push_back({ctx.NumSamples(), Parameters().GetNormalized(kGain).first,
                      Parameters().GetNormalized(kProgramParam).first});
    }
  }

  // The indices applied so far.
  std::vector<int32_t> Indices() {
    std::lock_guard lock(mu);
    std::vector<int32_t> out;
    for (const Applied& a : applied) out.push_back(a.index);
    return out;
  }

  plugin::FactoryProgramList list{3, "Test Programs", kProgramParam, {"Zero", "One", "Two"}, 1};
  std::vector<std::pair<uint32_t, double>> edits;
  std::optional<double> pinMix;
  bool recordGains = true;
  std::vector<Seen> seen;
  std::mutex mu;
  std::vector<Applied> applied;  // guarded by mu
};

// Maps controllers of its event input bus: 7 to Gain, 129 (pitch bend) to
// Mix, 1 to kNoParamId and 2 to an id that does not exist.
class MappingProcessor : public TestProcessor, public plugin::MIDIControllerMapper {
 public:
  MappingProcessor() : TestProcessor(NoteBuses()) {}
  std::pair<uint32_t, bool> MIDIControllerAssignment(int32_t busIndex, int16_t channel, int16_t controller) override {
    asked.push_back({busIndex, channel, controller});
    switch (controller) {
      case 7: return {kGain, true};
      case 129: return {kMix, true};
      case 1: return {0xFFFFFFFFu, true};
      case 2: return {99, true};
      default: return {0, false};
    }
  }
  struct Query {
    int32_t bus;
    int16_t channel, controller;
    bool operator==(const Query&) const = default;
  };
  std::vector<Query> asked;
};

// Keeps a controller state of its own: the bytes it was given; a state
// starting with 'X' is refused.
class EditorStateProcessor : public ObservedProcessor, public plugin::EditorStateProvider {
 public:
  core::Error LoadEditorState(state::Reader& r) override {
    std::vector<uint8_t> bytes(64);
    core::Result<size_t> n = state::ReadAtMost(r, bytes);
    if (!n) return n.Err();
    bytes.resize(*n);
    if (!bytes.empty() && bytes[0] == 'X') return core::Errorf("test: editor state refused");
    editorState = std::move(bytes);
    return {};
  }
  core::Error SaveEditorState(state::Writer& w) override {
    if (failSave) return core::Errorf("test: editor state save failed");
    return state::WriteAll(w, editorState);
  }
  std::vector<uint8_t> editorState{'e', 'd'};
  bool failSave = false;
};

// A plug-in class whose instances are handed to the test through `last`.
template <class P>
class TestPlugin : public plugin::Plugin {
 public:
  TestPlugin(std::string id, std::string name, std::function<std::unique_ptr<P>()> make = nullptr)
      : id_(std::move(id)), name_(std::move(name)), make_(std::move(make)) {}
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    auto p = make_ ? make_() : std::make_unique<P>();
    last.store(p.get());
    return p;
  }
  plugin::Info GetInfo() const override { return {id_, name_, "1.0.0", "Test", "Fx"}; }
  mutable std::atomic<P*> last{nullptr};

 private:
  std::string id_, name_;
  std::function<std::unique_ptr<P>()> make_;
};

}  // namespace pelmor::testing
