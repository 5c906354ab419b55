/*
 * Tests factory programs: a processor's program list becomes a list parameter whose normalized
 * value picks a program. Selections come either from the controller or from changes inside an
 * audio block, and the tests follow who applies them and when. Both sides share one selection
 * word: kAudioOwnsSelection is set while processing is on, and the rest holds the pending program
 * index plus one, or 0 for none. The processor records the programs applied to it, which is what
 * most checks read.
 */
#include "runtime/programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/param/registry.h"
#include "framework/process/context.h"
#include "runtime/component.h"
#include "runtime/testing/program_component.h"
#include "runtime/testing/test_processor.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {
namespace {

using testing::kGain;
using testing::kProgramParam;
using testing::ProgramProcessor;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With the three programs of the default list, the normalized values 0, 0.5 and 1 stand for
// indices 0, 1 and 2.
struct Fixture : testing::ProgramComponent {
  double program() const { return value(kProgramParam); }
};

TEST(FactoryPrograms, InvalidListsCreateNoProgramsAndAddNoParameter) {
  struct Case {
    const char* what;
    // Turns the valid default list into the faulty one of this case; the registry case leaves it
    // as it is.
    std::function<void(plugin::FactoryProgramList&)> spoil;
    bool noRegistry;
    std::string text;
  };
  const Case cases[] = {
      {"no registry", [](auto&) {}, true, "invalid factory program list: invalid argument"},
      {"negative id", [](auto& l) { l.ID = -1; }, false, "invalid factory program list: invalid argument"},
      {"empty list name", [](auto& l) { l.Name.clear(); }, false, "invalid factory program list: invalid argument"},
      {"no programs", [](auto& l) { l.Names.clear(); }, false, "invalid factory program list: invalid argument"},
      {"default past the end", [](auto& l) { l.DefaultIndex = 3; }, false,
       "invalid factory program list: invalid argument"},
      {"negative default", [](auto& l) { l.DefaultIndex = -1; }, false,
       "invalid factory program list: invalid argument"},
      {"empty program name", [](auto& l) { l.Names[2].clear(); }, false,
       "empty name for factory program 2: invalid argument"},
      {"parameter id taken", [](auto& l) { l.ParameterID = kGain; }, false,
       "register factory program parameter: parameter ID already registered: 1"},
  };
  for (const Case& c : cases) {
    ProgramProcessor p;
    c.spoil(p.list);
    core::Result<std::unique_ptr<factoryPrograms>> r = newFactoryPrograms(p, c.noRegistry ? nullptr : p.GetParameters());
    ASSERT_FALSE(r.Ok()) << c.what;
    EXPECT_EQ(r.Err().Text(), c.text) << c.what;
    // A taken parameter id is refused by the registry with another error, so the sentinel is
    // checked only for the cases whose text names it.
    if (c.text.find("invalid argument") != std::string::npos) {
      EXPECT_TRUE(r.Err().Is(vst3::ErrInvalidArgument)) << c.what;
    }
    // Only the processor's own two parameters may remain, also when registration itself was what
    // failed.
    EXPECT_EQ(p.Parameters().Count(), 2) << c.what;
  }
}

TEST(FactoryPrograms, TheProgramParameterIsAListOfTheProgramNamesAtTheDefault) {
  Fixture f;
  ASSERT_EQ(f.proc->Parameters().Count(), 3);
  const param::Parameter& p = f.programs().parameter();
  EXPECT_EQ(f.proc->Parameters().GetByIndex(2), &p) << "registered after the processor's own";
  EXPECT_EQ(p.ID, kProgramParam);
  EXPECT_EQ(p.Name, "Program");
  EXPECT_EQ(p.Flags, param::kCanAutomate | param::kIsList | param::kIsProgramChange);
  // Three programs lie two steps apart, so the default index 1 becomes 1 / 2 = 0.5.
  EXPECT_EQ(p.StepCount, 2);
  EXPECT_EQ(p.DefaultValue, 0.5);
  EXPECT_EQ(f.program(), 0.5);
  EXPECT_EQ(p.FormatValue(0.0), "Zero");
  EXPECT_EQ(p.FormatValue(1.0), "Two");
  EXPECT_EQ(*p.ParseValue("two"), 1.0);
  EXPECT_EQ(f.programs().list().Names, (std::vector<std::string>{"Zero", "One", "Two"}));
  EXPECT_TRUE(f.proc->applied.empty()) << "no program is applied at creation";
  EXPECT_EQ(f.programs().selection(), 0);
}

TEST(FactoryPrograms, ASingleProgramListWorks) {
  ProgramProcessor p;
  // With a single program there is no step to divide the range by, and finite values such as 0.7
  // and 1.0 must still land on index 0.
  p.list.Names = {"Only"};
  p.list.DefaultIndex = 0;
  core::Result<std::unique_ptr<factoryPrograms>> r = newFactoryPrograms(p, p.GetParameters());
  ASSERT_TRUE(r.Ok()) << r.Err().Text();
  factoryPrograms& programs = **r;
  EXPECT_EQ(programs.parameter().FormatValue(0.7), "Only");
  EXPECT_EQ(programs.index(1.0), (std::pair<int32_t, bool>{0, true}));
  ASSERT_TRUE(programs.selectFromController(1.0).Ok());
  EXPECT_TRUE(p.applied.empty()) << "the only program is always the current one";
}

TEST(FactoryPrograms, MapsNormalizedValuesToProgramIndices) {
  Fixture f;
  // The value is clamped to 0..1, multiplied by the 2 steps and rounded: 0.24 gives 0.48 and so 0,
  // 0.26 gives 0.52 and so 1, 0.76 gives 1.52 and so 2.
  const std::pair<double, int32_t> table[] = {{0.0, 0}, {0.24, 0}, {0.26, 1}, {0.5, 1}, {0.76, 2}, {1.0, 2},
                                              {-3, 0},  {7, 2}};
  for (const auto& [n, want] : table) {
    EXPECT_EQ(f.programs().index(n), (std::pair<int32_t, bool>{want, true})) << n;
  }
  for (double bad : {kNaN, std::numeric_limits<double>::infinity()}) EXPECT_FALSE(f.programs().index(bad).second);
}

TEST(FactoryPrograms, AControllerSelectionWhileStoppedAppliesAtOnceProgramFirst) {
  Fixture f;
  // Processing was never started on this fixture, so the calling thread applies the program
  // itself.
  ASSERT_TRUE(f.programs().selectFromController(1.0).Ok());
  ASSERT_EQ(f.proc->applied.size(), 1u);
  EXPECT_EQ(f.proc->applied[0].index, 2);
  EXPECT_EQ(f.proc->applied[0].programBefore, 0.5) << "the parameter moves after the program is applied";
  EXPECT_EQ(f.program(), 1.0);
  EXPECT_EQ(f.proc->Parameters().GetNormalized(kGain).first, 0.2);
  // The current program again: nothing is applied.
  ASSERT_TRUE(f.programs().selectFromController(0.9).Ok());
  // 0.9 * 2 = 1.8 rounds to program 2, which is already current.
  EXPECT_EQ(f.proc->applied.size(), 1u);
  EXPECT_TRUE(f.programs().selectFromController(kNaN).Is(vst3::ErrInvalidArgument));
  // Still exactly 1.0: neither the 0.9 nor the NaN reached the parameter.
  EXPECT_EQ(f.program(), 1.0);
}

TEST(FactoryPrograms, AControllerSelectionWhileProcessingWaitsForTheAudioThread) {
  Fixture f;
  ASSERT_TRUE(f.c->setProcessing(true).Ok());
  EXPECT_EQ(f.programs().selection(), kAudioOwnsSelection);
  ASSERT_TRUE(f.c->setParamNormalized(kProgramParam, 1.0).Ok());
  // Program 2 is stored as 3, because 0 has to stay free to mean that nothing is pending.
  EXPECT_EQ(f.programs().selection(), kAudioOwnsSelection | 3);
  EXPECT_TRUE(f.proc->applied.empty());
  // The parameter keeps its old value while the selection waits, so it does not run ahead of the
  // program in use.
  EXPECT_EQ(f.program(), 0.5);
  // A later selection replaces the pending one.
  ASSERT_TRUE(f.c->setParamNormalized(kProgramParam, 0.0).Ok());
  EXPECT_EQ(f.programs().selection(), kAudioOwnsSelection | 1);

  // Stopping keeps it pending; a selection while stopped takes over at once.
  ASSERT_TRUE(f.c->setProcessing(false).Ok());
  // The ownership flag is gone, but the 1 for program 0 is still there.
  EXPECT_EQ(f.programs().selection(), 1);
  ASSERT_TRUE(f.c->setParamNormalized(kProgramParam, 1.0).Ok());
  EXPECT_EQ(f.programs().selection(), 0);
  // Program 0 was replaced before it was ever applied, so program 2 is the only entry.
  EXPECT_EQ(f.proc->Indices(), std::vector<int32_t>{2});
}

TEST(FactoryPrograms, AStateLoadDropsThePendingSelectionOnly) {
  Fixture f;
  const core::Result<std::vector<uint8_t>> saved = f.c->getState();
  ASSERT_TRUE(saved.Ok());
  ASSERT_TRUE(f.c->setProcessing(true).Ok());
  ASSERT_TRUE(f.c->setParamNormalized(kProgramParam, 0.0).Ok());
  ASSERT_TRUE(f.c->setState(*saved).Ok());
  // The pending program 0 is dropped, while the flag stays because processing is still on.
  EXPECT_EQ(f.programs().selection(), kAudioOwnsSelection);
  EXPECT_FALSE(f.c->setState({1, 2, 3}).Ok());
  EXPECT_EQ(f.programs().selection(), kAudioOwnsSelection);
}

// A pending selection of program 2 (word 3) meets the block's changes.
TEST(FactoryPrograms, APendingSelectionYieldsToTheBlocksOwnProgramChanges) {
  struct Case {
    const char* what;
    std::vector<process::ParameterChange> changes;
    std::vector<int32_t> applied;  // by applyPending, before any audio
    // Selection word without the flag: 3 means program 2 is still waiting, 0 that it was applied
    // or dropped.
    int32_t pendingAfter;
  };
  // A block that itself changes to the pending program, alone or after another one, makes the
  // selection redundant, so it is dropped unapplied. A block that only goes to a different program
  // keeps it waiting. Changes to other parameters, or a NaN that maps to no program, do not count,
  // and the selection is applied before the audio.
  const Case cases[] = {
      {"no changes", {}, {2}, 0},
      {"other parameters only", {{kGain, 0.3, 0}, {testing::kMix, 1, 5}}, {2}, 0},
      {"the same program in the block", {{kProgramParam, 1.0, 9}}, {}, 0},
      {"another program first, then the same", {{kProgramParam, 0.0, 4}, {kProgramParam, 1.0, 9}}, {}, 0},
      {"another program", {{kProgramParam, 0.0, 4}}, {}, 3},
      {"a non-finite program value", {{kProgramParam, kNaN, 4}}, {2}, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.c->setProcessing(true).Ok());
    ASSERT_TRUE(f.c->setParamNormalized(kProgramParam, 1.0).Ok());
    process::Context ctx(process::ContextSizes{.BlockSize = 16, .ChangeCapacity = 16}, f.c->parameters());
    for (const process::ParameterChange& ch : c.changes) ctx.AddParameterChange(ch.ParamID, ch.Value, ch.SampleOffset);
    f.programs().applyPending(ctx);
    EXPECT_EQ(f.proc->Indices(), c.applied) << c.what;
    // Processing stays on throughout a case, so the flag is expected whatever happened to the
    // selection.
    EXPECT_EQ(f.programs().selection(), kAudioOwnsSelection | c.pendingAfter) << c.what;
  }
}

TEST(FactoryPrograms, BlockChangesApplyOnlyValuesThatMapToAProgram) {
  Fixture f;
  EXPECT_FALSE(f.programs().applyValue(kNaN));
  EXPECT_TRUE(f.programs().applyValue(0.5)) << "the current program: accepted, not applied again";
  EXPECT_TRUE(f.proc->applied.empty());
  // 0.1 * 2 = 0.2 rounds to program 0, and the parameter then takes that program's exact value
  // 0.0, not the 0.1 passed in.
  EXPECT_TRUE(f.programs().applyValue(0.1));
  EXPECT_EQ(f.proc->Indices(), std::vector<int32_t>{0});
  EXPECT_EQ(f.program(), 0.0);
}

}  // namespace
}  // namespace pelmor::runtime
