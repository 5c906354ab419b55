// The optional interfaces of one processor (framework/plugin/contract.h),
// probed once when its component is built: the dynamic type of a processor
// never changes, so no later call tests it again. Every optional interface
// the runtime uses has its field here; a null field means the processor does
// not implement that interface. (The host-call observer is the component's
// own field, `hostCallObserver`.)
#pragma once

#include "framework/plugin/editor.h"
#include "framework/plugin/contract.h"

namespace pelmor::runtime {

struct processorCapabilities {
  plugin::StatefulProcessor* stateful = nullptr;
  plugin::TerminatingProcessor* terminating = nullptr;
  plugin::OutputEventCapacityProvider* outputEventCapacity = nullptr;
  plugin::ProcessingStateProcessor* processingState = nullptr;
  plugin::ControllerParameterProcessor* controllerParameters = nullptr;
  plugin::AutomationParameterProcessor* automationParameters = nullptr;
  plugin::LatencyChangeProcessor* latencyChange = nullptr;
  plugin::MIDIControllerMapper* midiControllerMapper = nullptr;
  plugin::FactoryProgramProvider* factoryPrograms = nullptr;
  plugin::EditorStateProvider* editorState = nullptr;
  plugin::EditorProvider* editorProvider = nullptr;
};

// Every field set for `processor` (which may be null: no capabilities).
processorCapabilities probeCapabilities(plugin::Processor* processor);

}  // namespace pelmor::runtime
