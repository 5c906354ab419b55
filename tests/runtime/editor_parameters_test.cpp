// The editor's gateway to the parameters, seen through a fake host handler.
#include "runtime/editor_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/param/registry.h"
#include "framework/process/context.h"
#include "runtime/component.h"
#include "runtime/testing/fake_host.h"
#include "runtime/testing/program_component.h"
#include "runtime/testing/test_processor.h"
#include "runtime/wrapper.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {
namespace {

using Call = testing::FakeHandler::Call;
using testing::kGain;
using testing::kMix;
using testing::kProgramParam;
using testing::ProgramProcessor;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The component inside its wrapper, with a host handler.
struct Fixture : testing::ProgramComponent {
  Fixture() {
    // This empties the inherited c, so tests must reach the component through
    // wrapper->component(). The processor lives on inside it, which keeps proc usable.
    wrapper = std::make_unique<componentWrapper>(std::move(c));
    wrapper->setComponentHandler(&host);
    params = EditorParameters(wrapper.get());
  }

  // Declared before the wrapper and so destroyed after it; the wrapper's pointer to the handler
  // stays valid for its whole life.
  testing::FakeHandler host;
  std::unique_ptr<componentWrapper> wrapper;
  EditorParameters params;
};

TEST(EditorParameters, AGestureReachesTheHostAfterEachValueIsStored) {
  Fixture f;
  std::vector<double> seenByHost;
  // Runs inside each handler call and records the stored gain at that moment, which shows whether
  // the value was written before or after the host heard of it.
  f.host.duringCall = [&] { seenByHost.push_back(f.value(kGain)); };
  ASSERT_TRUE(f.params.BeginEdit(kGain).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kGain, 0.75).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kGain, 1.5).Ok());
  ASSERT_TRUE(f.params.EndEdit(kGain).Ok());
  EXPECT_EQ(f.host.calls, (std::vector<Call>{{"beginEdit", kGain, 0, 2},
                                             {"performEdit", kGain, 0.75, 2},
                                             {"performEdit", kGain, 1.0, 2},
                                             {"endEdit", kGain, 0, 2}}));
  // 0.5 is the default at beginEdit. Each performEdit already finds its own value stored, with 1.5
  // clamped to 1.0, and endEdit leaves it as it is.
  EXPECT_EQ(seenByHost, (std::vector<double>{0.5, 0.75, 1.0, 1.0}));
  using Edits = std::vector<std::pair<uint32_t, double>>;
  EXPECT_EQ(f.proc->edits, (Edits{{kGain, 0.75}, {kGain, 1.0}})) << "the processor hears the clamped value";
  EXPECT_EQ(f.params.Normalized(kGain), (std::pair<double, bool>{1.0, true}));
}

TEST(EditorParameters, UnknownParametersAndNonFiniteValuesAreRefusedSilently) {
  Fixture f;
  EXPECT_TRUE(f.params.BeginEdit(99).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(f.params.EndEdit(99).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(f.params.PerformEdit(99, 0.5).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(f.params.PerformEdit(kGain, kNaN).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(f.params.PerformEdit(kGain, std::numeric_limits<double>::infinity()).Is(vst3::ErrInvalidArgument));
  // The second member tells whether the parameter exists, so a 0.0 for an unknown id can be told
  // from a real 0.
  EXPECT_EQ(f.params.Normalized(99), (std::pair<double, bool>{0.0, false}));
  EXPECT_TRUE(f.host.calls.empty());
  EXPECT_EQ(f.value(kGain), 0.5);

  // Built without a wrapper, so there is no component to ask; edits are refused and reading gives
  // the same answer as for an unknown id.
  const EditorParameters detached;
  EXPECT_TRUE(detached.BeginEdit(kGain).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(detached.PerformEdit(kGain, 0.5).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(detached.EndEdit(kGain).Is(vst3::ErrInvalidArgument));
  EXPECT_EQ(detached.Normalized(kGain), (std::pair<double, bool>{0.0, false}));
}

TEST(EditorParameters, WithoutAHandlerTheEditIsStillApplied) {
  Fixture f;
  // Takes back the handler set by the fixture. A host may offer none, and edits must then still
  // reach the parameters.
  f.wrapper->setComponentHandler(nullptr);
  ASSERT_TRUE(f.params.BeginEdit(kMix).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kMix, 0.4).Ok());
  EXPECT_EQ(f.value(kMix), 0.4);
  EXPECT_TRUE(f.host.calls.empty());
}

TEST(EditorParameters, TheHostRecordsTheValueTheProcessorKeeps) {
  Fixture f;
  // Makes the processor hold Mix at 0 whatever it is told. The value sent to the host must
  // therefore be read back after the processor has heard the edit: 0.0, not the 0.8 asked for.
  f.proc->pinMix = 0.0;
  ASSERT_TRUE(f.params.PerformEdit(kMix, 0.8).Ok());
  EXPECT_EQ(f.value(kMix), 0.0);
  EXPECT_EQ(f.host.calls, (std::vector<Call>{{"performEdit", kMix, 0.0, 2}}));
}

TEST(EditorParameters, EditingTheProgramParameterSelectsAProgram) {
  Fixture f;
  // 2.0 is clamped to 1.0, which over 2 steps is program 2; the host gets the clamped value.
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 2.0).Ok());
  EXPECT_EQ(f.proc->Indices(), std::vector<int32_t>{2});
  EXPECT_EQ(f.host.calls, (std::vector<Call>{{"performEdit", kProgramParam, 1.0, 2}}));

  // While processing the program follows at the next block; the host hears the selection now.
  ASSERT_TRUE(f.wrapper->component().setProcessing(true).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 0.0).Ok());
  // The stored value still names program 2 until a block is processed, although the host has
  // already been told 0.0.
  EXPECT_EQ(f.value(kProgramParam), 1.0);
  EXPECT_EQ(f.host.calls.back(), (Call{"performEdit", kProgramParam, 0.0, 2}));
}

TEST(EditorParameters, AProgramSelectedInTheEditorIsAnnouncedAfterItsEdit) {
  Fixture f;
  std::vector<std::pair<size_t, double>> atRestart;  // host calls made so far, gain
  f.host.duringRestart = [&](vst3::int32) { atRestart.push_back({f.host.calls.size(), f.value(kGain)}); };
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 1.0).Ok());
  EXPECT_EQ(f.host.restarts, std::vector<vst3::int32>{vst3::kParamValuesChanged});
  // One host call, the performEdit, came before the restart, and the gain of 0.2 belongs to the
  // new program. A host that rereads all values on the restart thus gets the right ones.
  EXPECT_EQ(atRestart, (std::vector<std::pair<size_t, double>>{{1, 0.2}})) << "after performEdit, values in place";

  // While processing the audio thread applies it; the editor's next reading announces it.
  ASSERT_TRUE(f.wrapper->component().setProcessing(true).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 0.0).Ok());
  EXPECT_EQ(f.host.restarts.size(), 1u) << "not applied yet";
  componentImpl& c = f.wrapper->component();
  process::Context ctx(process::ContextSizes{.BlockSize = 16, .ChangeCapacity = 16}, c.parameters());
  // Does by hand what the audio thread does at its next block: the program selected during
  // processing takes effect here.
  c.programs()->applyPending(ctx);
  // Applying a program must not call the host itself, because it happens on the audio thread; the
  // announcement waits for the editor.
  EXPECT_EQ(f.host.restarts.size(), 1u);
  // This reading sends the waiting announcement, so the order matters: the restart count may rise
  // only after this line.
  EXPECT_EQ(f.params.Normalized(kGain), (std::pair<double, bool>{0.0, true}));
  EXPECT_EQ(f.host.restarts.size(), 2u);
  EXPECT_EQ(atRestart.back().second, 0.0);
  f.params.Normalized(kGain);
  EXPECT_EQ(f.host.restarts.size(), 2u) << "announced once";
}

}  // namespace
}  // namespace pelmor::runtime
