// Host notifications through the retained component handler.
#include "runtime/wrapper.h"

#include <gtest/gtest.h>

#include "runtime/component.h"
#include "runtime/testing/fake_host.h"
#include "runtime/testing/test_processor.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {
namespace {

using Call = testing::FakeHandler::Call;
using testing::FakeHandler;

std::unique_ptr<componentWrapper> newWrapper() {
  return std::make_unique<componentWrapper>(std::make_unique<componentImpl>(std::make_unique<testing::TestProcessor>()));
}

// The last number of an expected Call is the handler's reference count while the call ran. It is 2
// here: the reference kept since setComponentHandler plus a temporary one for the notification,
// and the count of 1 afterwards shows the temporary one was returned.
TEST(HostNotifications, ReachTheHandlerWithATemporaryReferenceEach) {
  auto w = newWrapper();
  FakeHandler h;
  w->setComponentHandler(&h);
  EXPECT_EQ(h.refs, 1);
  w->notifyParamBeginEdit(3);
  w->notifyParamPerformEdit(3, 0.25);
  w->notifyParamEndEdit(3);
  w->notifyLatencyChanged();
  EXPECT_EQ(h.calls, (std::vector<Call>{{"beginEdit", 3, 0, 2}, {"performEdit", 3, 0.25, 2}, {"endEdit", 3, 0, 2}}));
  // A latency change arrives as a restart request, so it adds nothing to the three edit calls.
  EXPECT_EQ(h.restarts, std::vector<vst3::int32>{vst3::kLatencyChanged});
  EXPECT_EQ(h.refs, 1);
  w->setComponentHandler(nullptr);
  EXPECT_EQ(h.refs, 0);
  w->notifyParamBeginEdit(3);
  EXPECT_EQ(h.calls.size(), 3u) << "a detached handler hears nothing";
}

TEST(HostNotifications, ReplacingTheHandlerDuringANotificationReleasesTheOldOneAfterwards) {
  auto w = newWrapper();
  FakeHandler oldHandler, newHandler;
  w->setComponentHandler(&oldHandler);
  // -1 cannot be a real count, so the check below also fails if the callback never runs.
  int refsAfterSwap = -1;
  // Swaps handlers from inside performEdit. The old count goes from 2 to 1 as the wrapper lets go,
  // then to 0 once the notification returns.
  oldHandler.duringCall = [&] {
    w->setComponentHandler(&newHandler);
    refsAfterSwap = oldHandler.refs;
  };
  w->notifyParamPerformEdit(5, 0.5);
  ASSERT_EQ(oldHandler.calls.size(), 1u);
  EXPECT_EQ(refsAfterSwap, 1) << "the notification's own reference keeps it alive";
  EXPECT_EQ(oldHandler.refs, 0);
  EXPECT_EQ(newHandler.refs, 1);
  w->notifyParamEndEdit(5);
  EXPECT_EQ(newHandler.calls, (std::vector<Call>{{"endEdit", 5, 0, 2}}));
}

TEST(HostNotifications, SkipMissingSlots) {
  auto w = newWrapper();
  // Static, because the captureless lambdas in the table could not use an ordinary local.
  static int refs = 0;
  // Only the addRef and release slots are filled. Every notification has to pass over its null
  // slot, and the null query slot leaves markEditorDirty without an IComponentHandler2.
  static const vst3::IComponentHandlerVtbl holes = {
      nullptr, [](void*) -> vst3::uint32 { return ++refs; }, [](void*) -> vst3::uint32 { return --refs; },
      nullptr, nullptr, nullptr, nullptr};
  vst3::IComponentHandler h{&holes};
  w->setComponentHandler(&h);
  w->notifyParamBeginEdit(1);
  w->notifyParamPerformEdit(1, 1);
  w->notifyParamEndEdit(1);
  w->notifyLatencyChanged();
  EXPECT_TRUE(w->markEditorDirty().Is(vst3::ErrNotImplemented));
  EXPECT_EQ(refs, 1);
  w->setComponentHandler(nullptr);
  EXPECT_EQ(refs, 0);
}

TEST(HostNotifications, MarkEditorDirtyNeedsAHandlerThatAcceptsIt) {
  struct Case {
    const char* what;
    bool handler;
    bool handler2;
    vst3::tresult answer;
    bool ok;
  };
  const Case cases[] = {
      {"no handler", false, false, vst3::kResultOk, false},
      {"no IComponentHandler2", true, false, vst3::kResultOk, false},
      {"accepted", true, true, vst3::kResultOk, true},
      {"refused", true, true, vst3::kResultFalse, false},
  };
  for (const Case& c : cases) {
    auto w = newWrapper();
    FakeHandler h;
    h.offersHandler2 = c.handler2;
    h.dirtyResult = c.answer;
    if (c.handler) w->setComponentHandler(&h);
    const core::Error err = w->markEditorDirty();
    EXPECT_EQ(err.Ok(), c.ok) << c.what;
    // A refusal by the host gives the same error as a missing interface.
    EXPECT_EQ(err.Ok() || err.Is(vst3::ErrNotImplemented), true) << c.what;
    // Three references during setDirty: the retained one, the temporary one and the one the
    // interface query hands out.
    const std::vector<Call> dirty = c.handler2 ? std::vector<Call>{{"setDirty", 0, 1, 3}} : std::vector<Call>{};
    EXPECT_EQ(h.calls, dirty) << c.what;
    EXPECT_EQ(h.refs, c.handler ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace pelmor::runtime
