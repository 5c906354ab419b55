// MIDI controller mapping of the runtime component.
#include <gtest/gtest.h>

#include "runtime/component.h"
#include "runtime/testing/test_processor.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {
namespace {

using testing::MappingProcessor;

TEST(MIDIMapping, AnswersOnlyValidControllersOfEventInputBusesMappedToKnownParameters) {
  struct Case {
    int32_t bus;
    int16_t channel, controller;
    bool asked;       // the processor is consulted
    uint32_t mapped;  // 0: no assignment
  };
  const Case cases[] = {
      {0, 0, 7, true, testing::kGain},
      {0, 15, 129, true, testing::kMix},  // pitch bend, the last pseudo-controller
      {0, 0, 130, false, 0},
      {0, 16, 7, false, 0},
      {0, -1, 7, false, 0},
      {0, 0, -1, false, 0},
      {1, 0, 7, false, 0},  // as many event input buses as the index
      {-1, 0, 7, false, 0},
      {0, 0, 1, true, 0},  // mapped to kNoParamId
      {0, 0, 2, true, 0},  // mapped to an id that is not registered
      {0, 0, 3, true, 0},  // not mapped
  };
  for (const Case& c : cases) {
    auto p = std::make_unique<MappingProcessor>();
    MappingProcessor* proc = p.get();
    componentImpl comp(std::move(p));
    ASSERT_TRUE(comp.hasMIDIControllerMapping());
    const core::Result<uint32_t> r = comp.midiControllerAssignment(c.bus, c.channel, c.controller);
    const std::string what = std::to_string(c.bus) + "/" + std::to_string(c.channel) + "/" + std::to_string(c.controller);
    EXPECT_EQ(r.Ok(), c.mapped != 0) << what;
    if (r) {
      EXPECT_EQ(*r, c.mapped) << what;
    }
    using Query = MappingProcessor::Query;
    const std::vector<Query> asked = c.asked ? std::vector<Query>{{c.bus, c.channel, c.controller}} : std::vector<Query>{};
    EXPECT_EQ(proc->asked, asked) << what;
  }
}

TEST(MIDIMapping, AProcessorWithoutAMapperMapsNothing) {
  componentImpl comp(std::make_unique<testing::TestProcessor>(testing::NoteBuses()));
  EXPECT_FALSE(comp.hasMIDIControllerMapping());
  EXPECT_FALSE(comp.midiControllerAssignment(0, 0, 7).Ok());
}

}  // namespace
}  // namespace pelmor::runtime
