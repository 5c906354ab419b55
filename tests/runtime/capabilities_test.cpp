/*
 * Checks which optional interfaces probeCapabilities finds on a processor. The result holds one
 * pointer for each interface, null when the processor lacks it; fieldsSet turns the pointers that
 * are set into a string of letters, so a case can state the whole expected set, and an extra
 * interface fails as surely as a lacking one. A null processor must give an empty set.
 */
#include "runtime/capabilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "runtime/testing/test_processor.h"

namespace pelmor::runtime {
namespace {

// Which fields a probe sets, as letters: s stateful, t terminating, o output
// event capacity, p processing state, c controller parameters, a automation,
// l latency change, m MIDI controller mapper, f factory programs, e editor state.
std::string fieldsSet(const processorCapabilities& c) {
  std::string out;
  // The order here fixes the order of the letters, so the wanted strings must follow it: "tcaf",
  // not "tafc". The pointers become const void* because they are only tested for null.
  const std::pair<char, const void*> fields[] = {
      {'s', c.stateful},        {'t', c.terminating},          {'o', c.outputEventCapacity},
      {'p', c.processingState}, {'c', c.controllerParameters}, {'a', c.automationParameters},
      {'l', c.latencyChange},   {'m', c.midiControllerMapper}, {'f', c.factoryPrograms},
      {'e', c.editorState},
  };
  for (const auto& [letter, face] : fields) {
    if (face != nullptr) out += letter;
  }
  return out;
}

TEST(Capabilities, AProbeFindsExactlyTheInterfacesAProcessorImplements) {
  const struct {
    const char* what;
    std::function<std::unique_ptr<plugin::Processor>()> make;
    std::string want;
  } cases[] = {
      {"no processor", [] { return nullptr; }, ""},
      {"plain", [] { return std::make_unique<testing::TestProcessor>(); }, "ta"},
      {"latency", [] { return std::make_unique<testing::LatencyProcessor>(); }, "tal"},
      {"programs", [] { return std::make_unique<testing::ProgramProcessor>(); }, "tcaf"},
      {"mapping", [] { return std::make_unique<testing::MappingProcessor>(); }, "tam"},
      {"editor state", [] { return std::make_unique<testing::EditorStateProcessor>(); }, "tae"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<plugin::Processor> p = c.make();
    EXPECT_EQ(fieldsSet(probeCapabilities(p.get())), c.want) << c.what;
  }
}

TEST(Capabilities, EachFieldIsTheProcessorItself) {
  testing::ProgramProcessor p;
  const processorCapabilities c = probeCapabilities(&p);
  // With several bases, each base part can have its own address inside the object, so the expected
  // pointer is made by a cast to that very interface.
  EXPECT_EQ(c.factoryPrograms, static_cast<plugin::FactoryProgramProvider*>(&p));
  EXPECT_EQ(c.controllerParameters, static_cast<plugin::ControllerParameterProcessor*>(&p));
  EXPECT_EQ(c.terminating, static_cast<plugin::TerminatingProcessor*>(&p));
}

}  // namespace
}  // namespace pelmor::runtime
