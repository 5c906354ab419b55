// The LV2 UI adapter with a fake product (fake_product.h): what reaches the
// host's port writes and touches, how the features are read, who ticks the
// editor, and what the C entries do with faults.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "framework/param/builder.h"
#include "lv2ui/descriptor.h"
#include "lv2ui/fake_host.h"
#include "lv2ui/fake_product.h"
#include "lv2ui/features.h"
#include "lv2ui/port_params.h"
#include "support/waiting.h"

namespace pelmor::lv2ui::testing {
namespace {

using pelmor::testing::Eventually;
using pelmor::testing::ThreadCount;

// Drives portParameters directly, without a UI instance: parameters 0, 2 and 8 sit on ports 3, 4
// and 5, and the fake host records what reaches it.
class PortParameters : public ::testing::Test {
 protected:
  void SetUp() override {
    params.push_back(param::New(0, "Distance").Range(1, 500).Default(100).TryBuild().first);
    params.push_back(param::New(2, "Steps").Range(1, 16).Steps(15).Default(8).TryBuild().first);
    params.push_back(param::New(8, "Bypass").Bypass().TryBuild().first);
    // Each entry is a port, then its parameter's id. The true on port 5 inverts the value, since
    // the port says "enabled" and the parameter says "bypass": port value 0 is parameter value 1.
    auto made = portParameters::New(std::vector<ControlPort>{{3, 0}, {4, 2}, {5, 8, true}}, params, link);
    ASSERT_TRUE(made) << made.Err().Text();
    ports = *made;
  }
  // Blanks the thread of each recorded call, so that the lists compare equal to literals that name
  // no thread.
  std::vector<hostCall> calls() {
    std::vector<hostCall> c = host.Calls();
    for (hostCall& h : c) h.thread = {};
    return c;
  }

  // The declaration order matters: touch is read from host's features and link takes both, so host
  // must be initialised first and link last.
  fakeHost host{fakeHost::offer{}};
  const LV2UI_Touch* touch = [this] {
    return static_cast<const LV2UI_Touch*>(readFeatures(host.Features()).touch);
  }();
  hostLink link{fakeHost::Write, &host, touch, nullptr};
  Parameters params;
  std::shared_ptr<portParameters> ports;
};

// The edit calls return an error, so EXPECT_FALSE means success. Parameter 2 runs from 1 to 16:
// 0.5 is 1 + 0.5 * 15 = 8.5, written as 9, and 7.0 is clamped to 1.0, written as 16. The bypass
// edit has no gesture around it and gives a lone write.
TEST_F(PortParameters, AGestureIsAGrabThePlainValuesWrittenAndARelease) {
  EXPECT_FALSE(ports->BeginEdit(2));
  EXPECT_FALSE(ports->BeginEdit(2));  // already open: no second grab
  EXPECT_FALSE(ports->PerformEdit(2, 0.5));   // 8.5 steps: a whole step
  EXPECT_FALSE(ports->PerformEdit(2, 7.0));   // clamped to the top
  EXPECT_FALSE(ports->EndEdit(2));
  EXPECT_FALSE(ports->EndEdit(2));  // none open: nothing
  EXPECT_FALSE(ports->PerformEdit(8, 1));  // bypass on: enabled 0
  const std::vector<hostCall> want{{"grab", 4}, {"write", 4, 9}, {"write", 4, 16}, {"release", 4}, {"write", 5, 0}};
  EXPECT_EQ(calls(), want);
  EXPECT_EQ(ports->Normalized(2), std::make_pair(1.0, true));
}

// Normalized answers an unknown id with 0 and false. The empty call list at the end shows that a
// refused edit is stopped before it reaches the host.
TEST_F(PortParameters, RefuseUnknownParametersAndValuesThatAreNotFinite) {
  EXPECT_TRUE(ports->BeginEdit(1).Is(ErrNoPort));
  EXPECT_TRUE(ports->EndEdit(1).Is(ErrNoPort));
  EXPECT_TRUE(ports->PerformEdit(1, 0.5).Is(ErrNoPort));
  EXPECT_TRUE(ports->PerformEdit(0, std::nan("")).Is(ErrNotFinite));
  EXPECT_TRUE(ports->PerformEdit(0, std::numeric_limits<double>::infinity()).Is(ErrNotFinite));
  EXPECT_EQ(ports->Normalized(1), std::make_pair(0.0, false));
  EXPECT_TRUE(calls().empty());
}

// PortValue returns whether a parameter took the value. 500 is the top of the range and becomes
// 1.0, and the NaN after it must leave that 1.0 in place.
TEST_F(PortParameters, PortValuesMoveTheParametersAndNaNIsIgnored) {
  EXPECT_TRUE(ports->PortValue(3, 500));
  EXPECT_EQ(ports->Normalized(0).first, 1.0);
  EXPECT_FALSE(ports->PortValue(3, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(ports->Normalized(0).first, 1.0);
  EXPECT_TRUE(ports->PortValue(5, 0));  // enabled 0: bypassed
  EXPECT_EQ(ports->Normalized(8).first, 1.0);
  EXPECT_FALSE(ports->PortValue(13, 1));  // no parameter on it
}

// The gestures are opened by parameter id, 0 and 8, but grabbed and released by port, 3 and 5.
TEST_F(PortParameters, OpenGesturesAreReleasedAtTheEnd) {
  ports->BeginEdit(0);
  ports->BeginEdit(8);
  ports->EndOpenGestures();
  const std::vector<hostCall> want{{"grab", 3}, {"grab", 5}, {"release", 3}, {"release", 5}};
  EXPECT_EQ(calls(), want);
}

// The port names parameter 0 while the list is empty, so the table is refused when it is made and
// not at the first edit.
TEST(PortParameterTable, NeedsEveryPortsParameter) {
  Parameters params;
  fakeHost host{fakeHost::offer{}};
  hostLink link{fakeHost::Write, &host, nullptr, nullptr};
  EXPECT_TRUE(portParameters::New(std::vector<ControlPort>{{3, 0}}, params, link).Err().Is(ErrUnknownPortParameter));
}

// Option keys and types are numbers that only the host's map can tie to URIs, so without a map the
// scale cannot be recognised. The last row gives the value a type number, 999, that is not the
// float's.
TEST(Features, ScaleFactorIsReadFromTheOptionsOnlyAsAFloatWithAMap) {
  struct row {
    fakeHost::offer offer;
    std::optional<float> scale;
  } rows[] = {
      {fakeHost::offer().scaled(2), 2},
      {fakeHost::offer().scaled(1.5f), 1.5f},
      {fakeHost::offer(), std::nullopt},
      {fakeHost::offer().withoutMap().scaled(2), std::nullopt},
      {fakeHost::offer().scaled(2, 999), std::nullopt},
  };
  for (const row& r : rows) {
    fakeHost host(r.offer);
    EXPECT_EQ(readFeatures(host.Features()).scale, r.scale);
  }
  // Every optional feature may be missing: the fields are then zero, empty or null, and even a
  // null feature list is accepted.
  fakeHost host(fakeHost::offer().withParent(0).withoutIdle().withoutTouch().withoutResize());
  const hostFeatures none = readFeatures(host.Features());
  EXPECT_EQ(none.parent, 0u);
  EXPECT_FALSE(none.idle);
  EXPECT_EQ(none.touch, nullptr);
  EXPECT_EQ(none.resize, nullptr);
  EXPECT_EQ(readFeatures(nullptr).parent, 0u);
  EXPECT_EQ(readFeatures(fakeHost(fakeHost::offer{}).Features()).parent, 1234u);
}

// The C entries, as a host calls them.
class Entries : public ::testing::Test {
 protected:
  // lastView and failAttach are shared by all tests of the fake product, so each test starts by
  // resetting them. The thread count is taken before a UI opens, as the base for the later
  // comparisons.
  void SetUp() override {
    lastView = nullptr;
    failAttach = false;
    d = DescriptorAt(0);
    ASSERT_NE(d, nullptr);
    threadsBefore = ThreadCount();
  }
  // The UI is cleaned up before threads are counted. The count is polled because a finished thread
  // may take a moment to vanish from it.
  void TearDown() override {
    if (handle != nullptr) d->cleanup(handle);
    failAttach = false;
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; })) << "a thread of the UI outlived it";
  }
  // Keeps the handle in the fixture for idle, portEvent and TearDown. A refused instantiation
  // leaves it null, and TearDown then has nothing to clean up.
  LV2UI_Handle open(fakeHost& host, const char* plugin = kPlugin) {
    widget = nullptr;
    handle = d->instantiate(d, plugin, "/bundle/", fakeHost::Write, &host, &widget, host.Features());
    return handle;
  }
  int idle() { return static_cast<const LV2UI_Idle_Interface*>(d->extension_data(LV2_UI__idleInterface))->idle(handle); }
  // Format 0 is LV2's plain float protocol, which requires the size of one float.
  void portEvent(uint32_t port, float v) { d->port_event(handle, port, sizeof v, 0, &v); }

  const LV2UI_Descriptor* d = nullptr;
  LV2UI_Handle handle = nullptr;
  LV2UI_Widget widget = nullptr;
  int threadsBefore = 0;
};

// A null at index 1 ends the host's enumeration. Interfaces the UI does not offer, and a null URI,
// give null.
TEST_F(Entries, DescribeTheProductsUIs) {
  EXPECT_STREQ(d->URI, kUI);
  EXPECT_EQ(DescriptorAt(1), nullptr);
  EXPECT_NE(d->extension_data(LV2_UI__idleInterface), nullptr);
  EXPECT_NE(d->extension_data(LV2_OPTIONS__interface), nullptr);
  EXPECT_EQ(d->extension_data(LV2_UI__showInterface), nullptr);
  EXPECT_EQ(d->extension_data(nullptr), nullptr);
}

// Each refusal must log exactly one line and call nothing on the host, not even a resize. The
// first three rows fail on what the host passes in, the last one in the view's own attach.
TEST_F(Entries, RefuseToInstantiateWithALoggedReason) {
  struct row {
    fakeHost::offer offer;
    const char* plugin;
    bool attachFails;
    std::string log;
  } rows[] = {
      {fakeHost::offer().withParent(0), kPlugin, false, "error: urn:test:plugin#ui: lv2ui: the host gives no parent window (ui:parent)\n"},
      {fakeHost::offer(), "urn:other", false, "error: urn:test:plugin#ui: lv2ui: the UI is for another plug-in\n"},
      {fakeHost::offer(), nullptr, false, "error: urn:test:plugin#ui: lv2ui: the UI is for another plug-in\n"},
      {fakeHost::offer(), kPlugin, true, "error: urn:test:plugin#ui: fake: attach refused\n"},
  };
  for (const row& r : rows) {
    fakeHost host(r.offer);
    failAttach = r.attachFails;
    EXPECT_EQ(open(host, r.plugin), nullptr) << r.log;
    EXPECT_EQ(host.Logs(), std::vector<std::string>{r.log});
    EXPECT_TRUE(host.Calls().empty());
  }
  failAttach = false;
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; }));
}

// 1234 is the parent window of the default offer, and the view's size reaches the host once.
TEST_F(Entries, EmbedTheViewInTheParentAndTellTheHostItsSize) {
  fakeHost host(fakeHost::offer{});
  ASSERT_NE(open(host), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(widget), 77u);
  ASSERT_NE(lastView, nullptr);
  EXPECT_EQ(lastView->calls, std::vector<std::string>{"attach 1234"});
  EXPECT_EQ(host.Calls(), (std::vector<hostCall>{{"resize 20x10"}}));
}

// The scale comes before the attach, so the window opens at its final size: 20x10 doubled is
// 40x20, and the host never hears of the unscaled size.
TEST_F(Entries, ScaleTheViewBeforeItsWindowOpens) {
  fakeHost host(fakeHost::offer().scaled(2));
  ASSERT_NE(open(host), nullptr);
  EXPECT_EQ(lastView->calls, (std::vector<std::string>{"scale 2", "resize 40x20", "attach 1234"}));
  EXPECT_EQ(host.Calls(), (std::vector<hostCall>{{"resize 40x20"}}));
}

// The options interface: a new scale reaches the view, which asks the host
// for its new size; the adapter confirms it to the view.
TEST_F(Entries, RescaleTheViewThroughTheOptionsInterface) {
  fakeHost host(fakeHost::offer{});
  ASSERT_NE(open(host), nullptr);
  const auto* options = static_cast<const LV2_Options_Interface*>(d->extension_data(LV2_OPTIONS__interface));
  const float two = 2;
  std::vector<LV2_Options_Option> set = host.ScaleOptions(two);
  EXPECT_EQ(options->set(handle, set.data()), uint32_t(LV2_OPTIONS_SUCCESS));
  EXPECT_EQ(lastView->calls, (std::vector<std::string>{"attach 1234", "scale 2", "resize 40x20"}));
  EXPECT_EQ(host.Calls(), (std::vector<hostCall>{{"resize 20x10"}, {"resize 40x20"}}));
  // 3 differs from the scale in force, so a wrongly accepted option would show in the value read
  // back below and in the view's calls.
  const float wrong = 3;
  std::vector<LV2_Options_Option> badType = host.ScaleOptions(wrong, host.Map(LV2_ATOM__Double));
  EXPECT_EQ(options->set(handle, badType.data()), uint32_t(LV2_OPTIONS_ERR_BAD_VALUE));
  std::vector<LV2_Options_Option> other = host.ScaleOptions(wrong);
  other[0].key = host.Map("urn:test:other");
  EXPECT_EQ(options->set(handle, other.data()), uint32_t(LV2_OPTIONS_ERR_BAD_KEY));

  // Starts from 0, so the 2 read back can only come from the UI.
  float zero = 0;
  std::vector<LV2_Options_Option> get = host.ScaleOptions(zero);
  EXPECT_EQ(options->get(handle, get.data()), uint32_t(LV2_OPTIONS_SUCCESS));
  ASSERT_EQ(get[0].size, sizeof(float));
  EXPECT_EQ(*static_cast<const float*>(get[0].value), 2.0f);
  EXPECT_EQ(lastView->calls.size(), 3u) << "refused options leave the view alone";
}

// idle returns 0 while the editor is open and 1 once its window is gone. The call after Remove
// must not tick the view again, so the count stays at 3.
TEST_F(Entries, TickTheViewOncePerIdleCallOnTheHostsThread) {
  fakeHost host(fakeHost::offer{});
  ASSERT_NE(open(host), nullptr);
  EXPECT_EQ(ThreadCount(), threadsBefore) << "a host with an idle interface needs no thread";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(idle(), 0);
  EXPECT_EQ(lastView->ticks, 3);
  EXPECT_EQ(lastView->tickThread.load(), std::this_thread::get_id());
  lastView->Remove();  // its window closed
  EXPECT_EQ(idle(), 1);
  EXPECT_EQ(lastView->ticks, 3);
}

// Steps port value 3 on the range 1 to 16 is (3 - 1) / 15 = 2/15. The two malformed events that
// follow carry 1, which would move the parameter to 0 if either were taken.
TEST_F(Entries, MovePortValuesIntoTheEditorsParameters) {
  fakeHost host(fakeHost::offer{});
  ASSERT_NE(open(host), nullptr);
  portEvent(kDistancePort, 500);
  portEvent(kEnabledPort, 0);
  portEvent(kStepsPort, 3);
  portEvent(13, 3);  // no parameter: ignored
  const float v = 1;
  d->port_event(handle, kStepsPort, sizeof v, 42, &v);  // another protocol: ignored
  d->port_event(handle, kStepsPort, 2, 0, &v);          // not a float: ignored
  const plugin::EditorParams& p = *lastView->ctx.Parameters;
  EXPECT_EQ(p.Normalized(0).first, 1.0);
  EXPECT_EQ(p.Normalized(8).first, 1.0);
  EXPECT_DOUBLE_EQ(p.Normalized(2).first, 2.0 / 15);
}

// Without an idle interface a thread of the UI's own ticks the view; what
// the editor sends the host meanwhile goes out after the tick, outside the
// UI's lock, so that a host answering a write with a port_event goes on.
TEST_F(Entries, FallBackToATimerOfTheirOwnWithoutAnIdleInterface) {
  fakeHost host(fakeHost::offer().withoutIdle());
  host.onWrite = [&](uint32_t port, float v) { d->port_event(handle, port, sizeof v, 0, &v); };
  ASSERT_NE(open(host), nullptr);
  EXPECT_EQ(ThreadCount(), threadsBefore + 1);
  ASSERT_TRUE(Eventually([&] { return lastView->ticks >= 3; }));
  EXPECT_NE(lastView->tickThread.load(), std::this_thread::get_id());
  std::atomic<bool> edited{false};
  lastView->onTick = [&] {
    const plugin::EditorParams& p = *lastView->ctx.Parameters;
    p.BeginEdit(0);
    p.PerformEdit(0, 1);
    p.EndEdit(0);
    edited = true;
  };
  // Waiting for edited alone would be too early: it is set inside the tick, while the grab, write
  // and release go out after it.
  ASSERT_TRUE(Eventually([&] { return edited && host.Calls().size() >= 4; }));
  const std::vector<hostCall> calls = host.Calls();
  EXPECT_EQ(calls, (std::vector<hostCall>{{"resize 20x10"}, {"grab", 3}, {"write", 3, 500}, {"release", 3}}));
  EXPECT_NE(calls[2].thread, std::this_thread::get_id());
  // The UI's thread uses host and edited, both locals of this test, so it has to end here and not
  // in TearDown. Exchanging the handle for null keeps TearDown from cleaning up a second time.
  d->cleanup(std::exchange(handle, nullptr));
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; }));
}

// A host may answer a write with a port_event at once, inside the editor's tick.
TEST_F(Entries, LetTheHostAnswerAWriteWithAPortEventAtOnce) {
  // The answer re-enters port_event on the thread that is still inside idle, so a plain lock held
  // across the write would hang here. The single write in the list shows that the host's echo is
  // not sent back to it as a new edit.
  fakeHost host(fakeHost::offer{});
  host.onWrite = [&](uint32_t port, float v) { d->port_event(handle, port, sizeof v, 0, &v); };
  ASSERT_NE(open(host), nullptr);
  lastView->onTick = [&] { lastView->ctx.Parameters->PerformEdit(0, 1); };
  EXPECT_EQ(idle(), 0);
  EXPECT_EQ(host.Calls(), (std::vector<hostCall>{{"resize 20x10"}, {"write", kDistancePort, 500}}));
  EXPECT_EQ(lastView->ctx.Parameters->Normalized(0).first, 1.0);
}

// Parameter 2 is grabbed on port 4 and never ended by the editor. Without the release at cleanup
// the host would go on treating the control as held.
TEST_F(Entries, ReleaseTheGesturesTheEditorLeftOpenAtCleanup) {
  fakeHost host(fakeHost::offer{});
  ASSERT_NE(open(host), nullptr);
  lastView->ctx.Parameters->BeginEdit(2);
  d->cleanup(std::exchange(handle, nullptr));
  EXPECT_EQ(host.Calls(), (std::vector<hostCall>{{"resize 20x10"}, {"grab", 4}, {"release", 4}}));
}

// A null handle makes cleanup and port_event do nothing, and idle reports 1, the same answer as
// for a closed window.
TEST_F(Entries, AcceptNullHandles) {
  d->cleanup(nullptr);
  d->port_event(nullptr, 0, 4, 0, nullptr);
  EXPECT_EQ(static_cast<const LV2UI_Idle_Interface*>(d->extension_data(LV2_UI__idleInterface))->idle(nullptr), 1);
}

}  // namespace
}  // namespace pelmor::lv2ui::testing
