// The contract between the runtime and a plug-in: the class (`Plugin`), its
// per-instance `Processor`, and the optional interfaces the runtime probes a
// processor for, once per instance when it builds the instance's component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "core/error.h"
#include "framework/plugin/factory_programs.h"
#include "framework/plugin/host_call.h"
#include "framework/plugin/plugin_info.h"
#include "framework/state/stream.h"

namespace pelmor::param {
class Registry;
}
namespace pelmor::bus {
class Configuration;
}
namespace pelmor::process {
class Context;
}

namespace pelmor::plugin {

// The editor contract (EditorView, EditorContext) belongs next to this file,
// in framework/plugin/editor.h; only EditorProvider names it here.
class EditorView;
struct EditorContext;

class Processor {
 public:
  virtual ~Processor() = default;

  // May be null.
  virtual bus::Configuration* GetBuses() = 0;
  virtual int32_t GetLatencySamples() = 0;
  // May be null; state and controller calls then fail.
  virtual param::Registry* GetParameters() = 0;
  virtual int32_t GetTailSamples() = 0;
  virtual core::Error Initialize(double sampleRate, int32_t maxBlockSize) = 0;
  // Audio thread: must not allocate, lock or throw.
  virtual void ProcessAudio(process::Context& ctx) = 0;
  virtual core::Error SetActive(bool active) = 0;
};

// A plug-in class: stateless, creates one independent processor per instance.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::unique_ptr<Processor> CreateProcessor() const = 0;
  virtual Info GetInfo() const = 0;
};

// Optional interfaces. A processor implements them next to Processor.

// Receives every traced host call, synchronously on the calling thread
// (the audio thread included): must be thread-safe and real-time friendly.
class HostCallObserver {
 public:
  virtual ~HostCallObserver() = default;
  virtual void ObserveHostCall(const HostCall& call) = 0;
};

class TerminatingProcessor {
 public:
  virtual ~TerminatingProcessor() = default;
  virtual core::Error Terminate() = 0;
};

// How many output events a block of `maxBlockSize` samples may produce.
class OutputEventCapacityProvider {
 public:
  virtual ~OutputEventCapacityProvider() = default;
  virtual int32_t OutputEventCapacity(int32_t maxBlockSize) = 0;
};

class ProcessingStateProcessor {
 public:
  virtual ~ProcessingStateProcessor() = default;
  virtual core::Error SetProcessing(bool processing) = 0;
};

// A value set by the controller (host or editor).
class ControllerParameterProcessor {
 public:
  virtual ~ControllerParameterProcessor() = default;
  virtual void ControllerParameterChanged(uint32_t id, double normalized) = 0;
};

// A value applied from the block's automation (audio thread).
class AutomationParameterProcessor {
 public:
  virtual ~AutomationParameterProcessor() = default;
  virtual void AutomationParameterChanged(uint32_t id, double normalized) = 0;
};

// Receives a function that tells the host the latency changed.
class LatencyChangeProcessor {
 public:
  virtual ~LatencyChangeProcessor() = default;
  virtual void SetLatencyChangeNotifier(std::function<void()> notify) = 0;
};

class MIDIControllerMapper {
 public:
  virtual ~MIDIControllerMapper() = default;
  // (parameter id, found).
  virtual std::pair<uint32_t, bool> MIDIControllerAssignment(int32_t busIndex, int16_t channel,
                                                             int16_t controller) = 0;
};

class FactoryProgramProvider {
 public:
  virtual ~FactoryProgramProvider() = default;
  virtual void ApplyFactoryProgram(int32_t index) = 0;
  virtual FactoryProgramList FactoryPrograms() = 0;
};

// The processor's own data inside the component state (custom section).
class StatefulProcessor {
 public:
  virtual ~StatefulProcessor() = default;
  virtual core::Error LoadCustomState(state::Reader& r) = 0;
  virtual core::Error SaveCustomState(state::Writer& w) = 0;
};

// A controller state of its own instead of the component state.
class EditorStateProvider {
 public:
  virtual ~EditorStateProvider() = default;
  virtual core::Error LoadEditorState(state::Reader& r) = 0;
  virtual core::Error SaveEditorState(state::Writer& w) = 0;
};

class EditorProvider {
 public:
  virtual ~EditorProvider() = default;
  // Null: no editor.
  virtual std::unique_ptr<EditorView> CreateEditor(const EditorContext& ctx) = 0;
};

}  // namespace pelmor::plugin
