/*
 * Finds out what a processor can do by casting its one base pointer to each optional interface.
 * The results are borrowed pointers into the same object, so they are valid only while that
 * processor lives.
 */
#include "runtime/capabilities.h"

namespace pelmor::runtime {

processorCapabilities probeCapabilities(plugin::Processor* p) {
  processorCapabilities c;
  // A dynamic_cast of a null pointer yields null, so a null `p` needs no test of its own and
  // leaves these fields null.
  c.stateful = dynamic_cast<plugin::StatefulProcessor*>(p);
  c.terminating = dynamic_cast<plugin::TerminatingProcessor*>(p);
  c.outputEventCapacity = dynamic_cast<plugin::OutputEventCapacityProvider*>(p);
  c.processingState = dynamic_cast<plugin::ProcessingStateProcessor*>(p);
  c.controllerParameters = dynamic_cast<plugin::ControllerParameterProcessor*>(p);
  c.automationParameters = dynamic_cast<plugin::AutomationParameterProcessor*>(p);
  c.latencyChange = dynamic_cast<plugin::LatencyChangeProcessor*>(p);
  c.midiControllerMapper = dynamic_cast<plugin::MIDIControllerMapper*>(p);
  c.factoryPrograms = dynamic_cast<plugin::FactoryProgramProvider*>(p);
  c.editorState = dynamic_cast<plugin::EditorStateProvider*>(p);
  c.editorProvider = dynamic_cast<plugin::EditorProvider*>(p);
  return c;
}

}  // namespace pelmor::runtime
