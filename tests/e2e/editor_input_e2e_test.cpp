// The shipped bundle's editor used as a musician uses it: the module loaded
// with dlopen, its view embedded in a window of a private Xvfb server, and
// the mouse and keyboard driven through XTEST. The host's component handler
// must see every change as one complete gesture, and the processor must
// play with the new values.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "auralind/editor/hosted/editor_host.h"
#include "e2e/bundle_editor_fixture.h"
#include "support/clipboard_app.h"
#include "support/keysyms.h"

namespace auralind::testing {
namespace {

using namespace pelmor::vst3;
using Clock = std::chrono::steady_clock;

using namespace pelmor::testing::keysyms;

using FakeHandlerCall = pelmor::testing::FakeHandler::Call;

// Edits the handler saw for one parameter, as "beginEdit", "performEdit"
// and "endEdit" in order.
struct gesture {
  std::vector<std::string> calls;
  std::vector<double> values;  // of the performEdits
};

class EditorInput : public BundleEditorTest {
 protected:
  void SetUp() override {
    BundleEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(host->open());
    host->tick(2);
    const std::vector<xcb_window_t> kids = host->x->Children(host->parent);
    ASSERT_EQ(kids.size(), 1u);
    std::tie(rootX, rootY) = host->x->RootPosition(kids[0]);
    host->process(64, false);  // audio running
    host->handler.calls.clear();
  }
  // Ticks the editor until the handler has seen `n` edit calls (bounded).
  bool editsReach(size_t n) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    for (;;) {
      host->tick();
      if (edits().size() >= n) return true;
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::vector<FakeHandlerCall> edits() const {
    std::vector<FakeHandlerCall> out;
    for (const auto& c : host->handler.calls) {
      if (c.what != "setDirty") out.push_back(c);
    }
    return out;
  }
  // The edit calls so far, all of which must be of `id`; then forgets them.
  gesture take(ParamID id) {
    gesture g;
    for (const auto& c : edits()) {
      EXPECT_EQ(c.id, id) << c.what;
      g.calls.push_back(c.what);
      if (c.what == "performEdit") g.values.push_back(c.value);
    }
    host->handler.calls.clear();
    return g;
  }
  void click(int x, int y) { host->x->FakeClick(rootX + x, rootY + y); }
  void moveTo(int x, int y) { host->x->FakeMotion(rootX + x, rootY + y); }

  int rootX = 0, rootY = 0;
};

const std::vector<std::string> oneEdit = {"beginEdit", "performEdit", "endEdit"};

TEST_F(EditorInput, AMusicianDragsTypesResetsAndSwitches) {
  // Drag Recursion Steps 40 units up: a fifth of its travel, three of its 15 steps.
  const double steps0 = host->parameter(kStepsID);
  moveTo(421, 100);
  host->x->FakeButton(1, true);
  for (int y = 90; y >= 60; y -= 10) moveTo(421, y);
  host->x->FakeButton(1, false);
  ASSERT_TRUE(editsReach(5));
  gesture g = take(kStepsID);
  ASSERT_GE(g.calls.size(), 3u);
  EXPECT_EQ(g.calls.front(), "beginEdit");
  EXPECT_EQ(g.calls.back(), "endEdit");
  for (size_t i = 1; i + 1 < g.calls.size(); ++i) EXPECT_EQ(g.calls[i], "performEdit");
  EXPECT_NEAR(g.values.back(), steps0 + 3.0 / 15, 1e-9);
  EXPECT_EQ(host->parameter(kStepsID), g.values.back()) << "the processor holds the new value";

  // A double click on its knob brings back the default.
  click(421, 100);
  click(421, 100);
  ASSERT_TRUE(editsReach(5));
  g = take(kStepsID);
  EXPECT_EQ(g.calls, (std::vector<std::string>{"beginEdit", "endEdit", "beginEdit", "performEdit", "endEdit"}));
  EXPECT_NEAR(host->parameter(kStepsID), steps0, 1e-9);

  // Type "1.5 m" into the Listener Distance read-out.
  click(340, 141);
  host->tick();  // the entry opens and the editor asks for the keyboard
  ASSERT_TRUE(host->x->FakeType("1.5 m"));
  ASSERT_TRUE(host->x->FakeTap(XK_Return));
  ASSERT_TRUE(editsReach(3));
  g = take(kListenerID);
  EXPECT_EQ(g.calls, oneEdit);
  EXPECT_NEAR(host->plainOf(kListenerID, host->parameter(kListenerID)), 150, 1e-9);

  // And "1.4 khz" into the Filter Frequency read-out.
  click(259, 259);
  host->tick();
  ASSERT_TRUE(host->x->FakeType("1.4 khz"));
  ASSERT_TRUE(host->x->FakeTap(XK_Return));
  ASSERT_TRUE(editsReach(3));
  g = take(kFrequencyID);
  EXPECT_EQ(g.calls, oneEdit);
  EXPECT_NEAR(host->plainOf(kFrequencyID, host->parameter(kFrequencyID)), 1400, 1) << "within a step of the travel";

  // Bypass with a click on its label: the signal passes untouched.
  click(450, 229);
  ASSERT_TRUE(editsReach(3));
  g = take(kBypassID);
  EXPECT_EQ(g.calls, oneEdit);
  EXPECT_EQ(g.values, std::vector<double>{1});
  std::vector<std::vector<float>> out = host->process(256, true);
  EXPECT_EQ(out[0][0], 1.0f);
  for (float s : out[1]) ASSERT_EQ(s, 0.0f) << "no cancellation signal while bypassed";

  // And back with the keyboard: Shift+Tab to the Output Gain dial, Tab to
  // Bypass (past the disabled AGC switch), Space.
  host->tick();
  ASSERT_TRUE(host->x->FakeTap(XK_Tab, XK_Shift_L));
  ASSERT_TRUE(host->x->FakeTap(XK_Tab));
  ASSERT_TRUE(host->x->FakeTap(' '));
  ASSERT_TRUE(editsReach(3));
  g = take(kBypassID);
  EXPECT_EQ(g.calls, oneEdit);
  EXPECT_EQ(g.values, std::vector<double>{0});
  out = host->process(256, true);
  EXPECT_LT(out[0][0], 1.0f) << "the output gain acts again";
  bool crosstalk = false;
  for (float s : out[1]) crosstalk |= s != 0;
  EXPECT_TRUE(crosstalk) << "the cancellation signal is back";
}

TEST_F(EditorInput, TextThatIsNoDistanceChangesNothing) {
  // One tick handles every key typed so far: the editor's pump waits for
  // the server, which has made the XTEST events before it answers.
  const double listener = host->parameter(kListenerID);
  for (std::string_view text : {"abc", "1e999", "", "m", "-"}) {
    click(340, 141);
    host->tick();
    ASSERT_TRUE(host->x->FakeTap(XK_BackSpace)) << text;
    ASSERT_TRUE(host->x->FakeType(text)) << text;
    ASSERT_TRUE(host->x->FakeTap(XK_Return)) << text;
    host->tick();
    EXPECT_TRUE(edits().empty()) << text;
    EXPECT_EQ(host->parameter(kListenerID), listener) << text;
  }

  // 10,000 characters pasted from another application.
  std::unique_ptr<pelmor::testing::ClipboardApp> app =
      pelmor::testing::ClipboardApp::Connect(pelmor::testing::SharedXvfb(kScreen)->Display());
  ASSERT_NE(app, nullptr);
  app->Own(std::string(10000, 'x'));
  click(340, 141);
  host->tick();
  ASSERT_TRUE(host->x->FakeTap('v', XK_Control_L));
  host->tick();
  ASSERT_NE(app->ServeOne(), 0u) << "the editor asked for the clipboard";
  host->tick();
  ASSERT_TRUE(host->x->FakeTap(XK_Return));
  host->tick();
  EXPECT_TRUE(edits().empty());
  EXPECT_EQ(host->parameter(kListenerID), listener);

  // The editor still takes a good value afterwards.
  click(340, 141);
  host->tick();
  ASSERT_TRUE(host->x->FakeType("2m"));
  ASSERT_TRUE(host->x->FakeTap(XK_Return));
  ASSERT_TRUE(editsReach(3));
  EXPECT_NEAR(host->plainOf(kListenerID, host->parameter(kListenerID)), 200, 1e-9);
}

TEST_F(EditorInput, KeysTheHostForwardsMoveFocusAndValuesAndTheRestStayTheHosts) {
  IPlugView* view = host->view();
  const double speaker = host->parameter(kSpeakerID);
  EXPECT_EQ(view->vtbl->onKeyDown(view, 0, KEY_TAB, 0), kResultTrue);  // Loudspeaker Distance
  EXPECT_EQ(view->vtbl->onKeyUp(view, 0, KEY_TAB, 0), kResultFalse);
  EXPECT_EQ(view->vtbl->onKeyDown(view, 0, KEY_PAGEUP, 0), kResultTrue);
  gesture g = take(kSpeakerID);
  EXPECT_EQ(g.calls, oneEdit);
  EXPECT_NEAR(host->parameter(kSpeakerID), speaker + 499.0 / 4990, 1e-9) << "a tenth of its 4990 steps";
  EXPECT_EQ(view->vtbl->onKeyDown(view, 0, KEY_F5, 0), kResultFalse) << "the host's own shortcut";
  EXPECT_EQ(view->vtbl->onKeyDown(view, ' ', KEY_SPACE, 0), kResultFalse) << "the host's transport key on a dial";
  EXPECT_EQ(view->vtbl->onKeyDown(view, 's', 0, kCommandKey), kResultFalse);
  EXPECT_TRUE(edits().empty());
}

}  // namespace
}  // namespace auralind::testing
