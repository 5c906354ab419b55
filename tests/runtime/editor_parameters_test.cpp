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

// The component inside its wrapper, with a host handler; `params` is the
// gateway of one editor, `other` that of a second editor of the instance.
struct Fixture : testing::ProgramComponent {
  // The body runs after the member initializers, so the wrapper already exists here.
  Fixture() { wrapper->setComponentHandler(&host); }

  // Member order matters: the host is declared before the wrapper that is given its address, so it
  // is destroyed after it. The gateways hold the wrapper's pointer and are declared last, so they
  // go first.
  testing::FakeHandler host;
  // Takes the component out of the base's `c`; from here on tests reach it through
  // wrapper->component().
  std::unique_ptr<componentWrapper> wrapper = std::make_unique<componentWrapper>(std::move(c));
  EditorParameters params{wrapper.get()};
  EditorParameters other{wrapper.get()};
};

TEST(EditorParameters, AGestureReachesTheHostAfterEachValueIsStored) {
  Fixture f;
  std::vector<double> seenByHost;
  // Samples the stored gain from inside each host call, which shows whether the value was in place
  // before the host was told.
  f.host.duringCall = [&] { seenByHost.push_back(f.value(kGain)); };
  ASSERT_TRUE(f.params.BeginEdit(kGain).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kGain, 0.75).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kGain, 1.5).Ok());
  ASSERT_TRUE(f.params.EndEdit(kGain).Ok());
  EXPECT_EQ(f.host.calls, (std::vector<Call>{{"beginEdit", kGain, 0, 2},
                                             {"performEdit", kGain, 0.75, 2},
                                             {"performEdit", kGain, 1.0, 2},
                                             {"endEdit", kGain, 0, 2}}));
  // One sample per host call: 0.5 is the value before any edit, 0.75 is already stored when its
  // performEdit arrives, and 1.5 has become 1.0.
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
  // Non-finite values are refused outright, unlike a finite one out of range, which is clamped as
  // 1.5 is in the test above.
  EXPECT_TRUE(f.params.PerformEdit(kGain, kNaN).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(f.params.PerformEdit(kGain, std::numeric_limits<double>::infinity()).Is(vst3::ErrInvalidArgument));
  EXPECT_EQ(f.params.Normalized(99), (std::pair<double, bool>{0.0, false}));
  // Refused means the host hears nothing, not even a begin or an end, and the stored gain keeps
  // its starting value.
  EXPECT_TRUE(f.host.calls.empty());
  EXPECT_EQ(f.value(kGain), 0.5);

  // A default-constructed gateway has no wrapper behind it; it must answer like one asked for an
  // unknown parameter.
  const EditorParameters detached;
  EXPECT_TRUE(detached.BeginEdit(kGain).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(detached.PerformEdit(kGain, 0.5).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(detached.EndEdit(kGain).Is(vst3::ErrInvalidArgument));
  EXPECT_EQ(detached.Normalized(kGain), (std::pair<double, bool>{0.0, false}));
}

TEST(EditorParameters, WithoutAHandlerTheEditIsStillApplied) {
  Fixture f;
  // Takes away the handler the fixture installed, so the fake host must stay without calls while
  // the value still changes.
  f.wrapper->setComponentHandler(nullptr);
  ASSERT_TRUE(f.params.BeginEdit(kMix).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kMix, 0.4).Ok());
  EXPECT_EQ(f.value(kMix), 0.4);
  EXPECT_TRUE(f.host.calls.empty());
}

TEST(EditorParameters, TheHostRecordsTheValueTheProcessorKeeps) {
  Fixture f;
  // Makes the processor hold mix at 0.0 whatever it is handed. The host must then get the value
  // read back after the processor has had its say, not the 0.8 that was asked for.
  f.proc->pinMix = 0.0;
  // No gesture is open here: the edit goes out alone, with no begin or end added around it.
  ASSERT_TRUE(f.params.PerformEdit(kMix, 0.8).Ok());
  EXPECT_EQ(f.value(kMix), 0.0);
  EXPECT_EQ(f.host.calls, (std::vector<Call>{{"performEdit", kMix, 0.0, 2}}));
}

TEST(EditorParameters, EditingTheProgramParameterSelectsAProgram) {
  Fixture f;
  // 2.0 is clamped to 1.0, the top of the range, which selects program 2; the host is told the
  // clamped value.
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 2.0).Ok());
  EXPECT_EQ(f.proc->Indices(), std::vector<int32_t>{2});
  EXPECT_EQ(f.host.calls, (std::vector<Call>{{"performEdit", kProgramParam, 1.0, 2}}));

  // While processing the program follows at the next block; the host hears the selection now.
  ASSERT_TRUE(f.wrapper->component().setProcessing(true).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 0.0).Ok());
  // No block runs in this test, so the parameter still reads 1.0 although the host has been told
  // 0.0.
  EXPECT_EQ(f.value(kProgramParam), 1.0);
  EXPECT_EQ(f.host.calls.back(), (Call{"performEdit", kProgramParam, 0.0, 2}));
}

TEST(EditorParameters, AProgramSelectedInTheEditorIsAnnouncedAfterItsEdit) {
  Fixture f;
  std::vector<std::pair<size_t, double>> atRestart;  // host calls made so far, gain
  f.host.duringRestart = [&](vst3::int32) { atRestart.push_back({f.host.calls.size(), f.value(kGain)}); };
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 1.0).Ok());
  EXPECT_EQ(f.host.restarts, std::vector<vst3::int32>{vst3::kParamValuesChanged});
  // The count of 1 means performEdit was already recorded when the restart came, and 0.2 is the
  // gain that the selected program brought.
  EXPECT_EQ(atRestart, (std::vector<std::pair<size_t, double>>{{1, 0.2}})) << "after performEdit, values in place";

  // While processing the audio thread applies it; reading the values does
  // not announce it, the editor's next edit does.
  ASSERT_TRUE(f.wrapper->component().setProcessing(true).Ok());
  ASSERT_TRUE(f.params.PerformEdit(kProgramParam, 0.0).Ok());
  EXPECT_EQ(f.host.restarts.size(), 1u) << "not applied yet";
  componentImpl& c = f.wrapper->component();
  // Plays the part of the audio thread's next block: a context built by hand over the component's
  // own parameters, for applyPending to write the waiting program into.
  process::Context ctx(process::ContextSizes{.BlockSize = 16, .ChangeCapacity = 16}, c.parameters());
  c.programs()->applyPending(ctx);
  EXPECT_EQ(f.host.restarts.size(), 1u);
  EXPECT_EQ(f.params.Normalized(kGain), (std::pair<double, bool>{0.0, true}));
  EXPECT_EQ(f.host.restarts.size(), 1u) << "a reading only reads";
  // An edit of a different parameter is enough to deliver the overdue announcement.
  ASSERT_TRUE(f.params.PerformEdit(kMix, 0.3).Ok());
  EXPECT_EQ(f.host.restarts.size(), 2u);
  // Three performEdit calls precede this restart, with 1.0, 0.0 and 0.3, and gain already holds
  // the 0.0 of the first program.
  EXPECT_EQ(atRestart.back(), (std::pair<size_t, double>{3, 0.0})) << "after performEdit, values in place";
  ASSERT_TRUE(f.params.PerformEdit(kMix, 0.4).Ok());
  EXPECT_EQ(f.host.restarts.size(), 2u) << "announced once";
}

// Gestures of two editors of one instance (A: `params`, B: `other`), step
// by step, and what the host hears. "close" is a view going away with
// whatever gestures it left open.
TEST(EditorParameters, GesturesOfSeveralEditorsMakeOneHostGesturePerParameter) {
  // The defaults let a step on gain name just the view and the action.
  struct Step {
    char view;  // 'A' or 'B'
    const char* what;  // "begin", "perform", "end", "close"
    uint32_t id = kGain;
    double value = 0;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<Call> heard;
  };
  const Call begin{"beginEdit", kGain, 0, 2}, end{"endEdit", kGain, 0, 2};
  auto perform = [](double v) { return Call{"performEdit", kGain, v, 2}; };
  // The host's gesture opens when the first editor begins and closes when the last open one ends,
  // counted for each parameter. In the second case the count goes 1, 2, 1, 0, so A's end is not
  // passed on and B's is. Ends must also be matched to their own editor: B's stray end may not use
  // up A's begin.
  const Case cases[] = {
      {"B steps the parameter while A drags it",
       {{'A', "begin"}, {'A', "perform", kGain, 0.6}, {'B', "begin"}, {'B', "perform", kGain, 0.7}, {'B', "end"},
        {'A', "perform", kGain, 0.8}, {'A', "end"}},
       {begin, perform(0.6), perform(0.7), perform(0.8), end}},
      {"A lets go first, B's gesture holds the host's open",
       {{'A', "begin"}, {'B', "begin"}, {'A', "end"}, {'B', "perform", kGain, 0.3}, {'B', "end"}},
       {begin, perform(0.3), end}},
      {"one after the other",
       {{'A', "begin"}, {'A', "end"}, {'B', "begin"}, {'B', "end"}},
       {begin, end, begin, end}},
      {"gestures on two parameters are two host gestures",
       {{'A', "begin"}, {'B', "begin", kMix}, {'A', "end"}, {'B', "end", kMix}},
       {begin, {"beginEdit", kMix, 0, 2}, end, {"endEdit", kMix, 0, 2}}},
      {"an end from the editor that holds no gesture closes none",
       {{'A', "begin"}, {'B', "end"}, {'A', "perform", kGain, 0.9}, {'A', "end"}, {'A', "end"}},
       {begin, perform(0.9), end}},
      {"one editor's nested gestures are counted too",
       {{'A', "begin"}, {'A', "begin"}, {'A', "end"}, {'A', "perform", kGain, 0.2}, {'A', "end"}},
       {begin, perform(0.2), end}},
      {"a view that goes with its gesture open ends it",
       {{'A', "begin"}, {'A', "begin", kMix}, {'A', "close"}, {'A', "end"}},
       {begin, {"beginEdit", kMix, 0, 2}, end, {"endEdit", kMix, 0, 2}}},
      {"a view that goes while another holds the parameter leaves the host's gesture open",
       {{'A', "begin"}, {'B', "begin"}, {'B', "close"}, {'A', "perform", kGain, 0.1}, {'A', "end"}},
       {begin, perform(0.1), end}},
      {"closing a view with nothing open sends nothing", {{'A', "close"}, {'A', "begin"}, {'B', "close"}}, {begin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    for (const Step& s : c.steps) {
      const EditorParameters& p = s.view == 'A' ? f.params : f.other;
      // As a string_view, == compares the text; on the const char* it would compare pointers.
      const std::string_view what = s.what;
      if (what == "close") {
        // Must end just this view's gestures, each once: an `end` that follows finds nothing left
        // and sends nothing.
        p.endOpenGestures();
        continue;
      }
      // Whatever is not begin or perform is run as an end, so the words in the table must be
      // spelled exactly.
      const core::Error err = what == "begin"     ? p.BeginEdit(s.id)
                              : what == "perform" ? p.PerformEdit(s.id, s.value)
                                                  : p.EndEdit(s.id);
      // A surplus end on a known parameter succeeds too; it is dropped without an error.
      ASSERT_TRUE(err.Ok()) << what;
    }
    // Compared while the fixture is still alive, as the last case leaves A's gesture open.
    EXPECT_EQ(f.host.calls, c.heard);
  }
}

}  // namespace
}  // namespace pelmor::runtime
