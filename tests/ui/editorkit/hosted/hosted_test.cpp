// A kit editor inside a VST3 host: the host's calls go through the module's
// entry points, its frame and run loop are test doubles, and its parent
// window lives on a private Xvfb server. Here the faults a host and an X
// server can cause are survived end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/host/instance.h"
#include "core/format.h"
#include "runtime/class_id.h"
#include "runtime/testing/fake_frame.h"
#include "runtime/testing/fake_host.h"
#include "support/xvfb.h"
#include "support/xvfb_fixture.h"
#include "ui/editorkit/hosted/kit_editor.h"
#include "vst3/vst3.h"

// Checks the kit editor from the host's side of the VST3 interface, where outcomes are result
// codes, reference counts and pixels. The fixture builds a plug-in instance from the module's
// factory; show then opens a view, gives it a frame and attaches it to the parent window. From
// there frame.Fire plays the host's timer, which is when the editor takes X events and repaints.
// Tests that release the view themselves set it to null, so that TearDown does not release it
// twice.
extern "C" pelmor::vst3::IPluginFactory* GetPluginFactory();

namespace pelmor::testing {
namespace {

using namespace vst3;

// In a stored pixel red is the high byte of the three, so the colour bytes F0, 8C, 28 read back as
// 0xF08C28 once pixel has masked off the top byte.
constexpr uint32_t kFillPixel = 0xF08C28;   // the bar's filled part, as the server stores it
constexpr uint32_t kTrackPixel = 0x14161A;  // its empty part

vst3::Uid KitEditorClass() { return runtime::GenerateDeterministicUID(kKitEditorID); }

// Owns the reference that GetPluginFactory returns. Used as a temporary, it lives to the end of
// the full expression, so the factory is released only after HostInstance has been constructed
// from it.
struct heldFactory {
  IPluginFactory* f = GetPluginFactory();
  ~heldFactory() { f->vtbl->release(f); }
};

class HostedEditor : public XvfbTest {
 protected:
  HostedEditor() : XvfbTest(800, 500) {}
  void SetUp() override {
    XvfbTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before anything is built on it.
    if (IsSkipped() || HasFatalFailure()) return;
    inst = std::make_unique<HostInstance>(heldFactory().f, KitEditorClass());
    ASSERT_NE(inst->controller, nullptr);
  }
  void TearDown() override {
    // The view is released before the controller that created it, and the parent window goes last,
    // after the editor inside it.
    if (view != nullptr) Release(view);
    inst.reset();
    if (host != nullptr && parent != 0) host->Destroy(parent);
  }
  // Keeps the returned reference in view, where TearDown releases it. A second open overwrites the
  // pointer, so the earlier view has to be released first.
  IPlugView* open() {
    view = inst->controller->vtbl->createView(inst->controller, kEditorViewType);
    return view;
  }
  // An X window id is an integer, so it travels through the interface's pointer argument by way of
  // uintptr_t. Passing 0 selects the fixture's parent.
  tresult attach(xcb_window_t in = 0) {
    return view->vtbl->attached(view, reinterpret_cast<void*>(uintptr_t(in != 0 ? in : parent)),
                                kPlatformTypeX11EmbedWindowID);
  }
  // open, setFrame, attach.
  void show() {
    ASSERT_NE(open(), nullptr);
    // The frame has to be set before attaching, because the view gets its timer from the frame's
    // run loop and attached fails without one.
    ASSERT_EQ(view->vtbl->setFrame(view, &frame), kResultOk);
    ASSERT_EQ(attach(), kResultTrue);
  }
  std::vector<xcb_window_t> children() { return host->Children(parent); }
  // A pixel once the editor's drawing is on the server: the tick's event
  // pump is a round trip on the editor's connection.
  uint32_t pixel(xcb_window_t w, int x, int y) {
    frame.Fire();
    host->Sync();
    // Asks for the smallest image from the origin that contains the pixel, which makes it the last
    // one. For (40, 70) the image is 41 x 71 and the pixel is number 70 * 41 + 40 = 2910, at byte
    // 11640 of 11644.
    const std::vector<uint8_t> px = host->GetImage(w, x + 1, y + 1);
    // A short image yields a value that no real pixel can equal, since results are masked to 24
    // bits.
    if (px.size() < size_t(4 * (x + 1) * (y + 1))) return 0xDEADBEEF;
    uint32_t p;
    std::memcpy(&p, &px[(size_t(y) * size_t(x + 1) + size_t(x)) * 4], 4);
    return p & 0xFFFFFF;
  }
  // Builds the event by hand, with the left button marked as held. Clearing the structure first
  // gives the fields not set here, such as the root coordinates, a defined value of 0.
  void motion(xcb_window_t w, int x, int y) {
    xcb_motion_notify_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_MOTION_NOTIFY;
    ev.root = host->Root();
    ev.event = w;
    ev.event_x = int16_t(x);
    ev.event_y = int16_t(y);
    ev.state = XCB_BUTTON_MASK_1;
    ev.same_screen = 1;
    host->SendEvent(w, ev, XCB_EVENT_MASK_POINTER_MOTION);
  }
  std::unique_ptr<HostInstance> inst;
  FakeFrame frame;
  IPlugView* view = nullptr;
};

TEST_F(HostedEditor, OpensInsideTheHostWindowAndClosesWithRemoved) {
  show();
  ASSERT_EQ(frame.timers.size(), 1u);
  EXPECT_EQ(frame.timers[0].milliseconds, 16u);
  const std::vector<xcb_window_t> kids = children();
  ASSERT_EQ(kids.size(), 1u);
  ViewRect r{};
  ASSERT_EQ(view->vtbl->getSize(view, &r), kResultOk);
  EXPECT_EQ(r.right, kKitEditorSize.Width);
  EXPECT_EQ(r.bottom, kKitEditorSize.Height);
  // Gain starts at 0.5: the bar is filled to its middle.
  EXPECT_EQ(pixel(kids[0], kBarLeft + 10, kBarTop + 10), kFillPixel);
  EXPECT_EQ(pixel(kids[0], kBarLeft + kBarWidth - 10, kBarTop + 10), kTrackPixel);
  frame.Fire();
  frame.Fire();
  // Removal must give back the timer, the run loop and the window at once. The frame itself is
  // checked only after the view has been released.
  ASSERT_EQ(view->vtbl->removed(view), kResultTrue);
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_EQ(frame.loopRefs, 0);
  EXPECT_TRUE(children().empty());
  Release(view);
  view = nullptr;
  EXPECT_EQ(frame.refs, 0);
}

TEST_F(HostedEditor, ADragEditsTheParameterAndTellsTheHost) {
  FakeHandler handler;
  ASSERT_EQ(inst->controller->vtbl->setComponentHandler(inst->controller, &handler), kResultOk);
  show();
  const xcb_window_t child = children()[0];
  // The bar starts at 30 and is 300 wide, so the three events at x = 60, 180 and 300 stand for
  // 0.1, 0.5 and 0.9. They are queued together and a single Fire handles them in order.
  host->SendButton(child, true, 1, kBarLeft + kBarWidth / 10, kBarTop + 5);
  motion(child, kBarLeft + kBarWidth / 2, kBarTop + 5);
  host->SendButton(child, false, 1, kBarLeft + kBarWidth * 9 / 10, kBarTop + 5);
  frame.Fire();
  std::vector<std::string> what;
  for (const FakeHandler::Call& c : handler.calls) {
    EXPECT_EQ(c.id, kGain);
    // The value is added only for performEdit, the one call whose value matters here.
    what.push_back(c.what + (c.what == "performEdit" ? " " + core::FormatShortest(c.value) : ""));
  }
  EXPECT_EQ(what, (std::vector<std::string>{"beginEdit", "performEdit 0.1", "performEdit 0.5", "performEdit 0.9",
                                            "endEdit"}));
  EXPECT_EQ(inst->controller->vtbl->getParamNormalized(inst->controller, kGain), 0.9);
  // This is x = 285, or 0.85 of the bar: empty at the initial 0.5 and filled at 0.9, so only a
  // repaint can make it pass.
  EXPECT_EQ(pixel(child, kBarLeft + kBarWidth * 85 / 100, kBarTop + 10), kFillPixel) << "repainted";
  // The handler is a local and dies before TearDown lets go of the controller, so the controller
  // must drop it here.
  ASSERT_EQ(inst->controller->vtbl->setComponentHandler(inst->controller, nullptr), kResultOk);
}

TEST_F(HostedEditor, ContentScalingAsksTheHostForTheScaledSize) {
  frame.confirmResize = true;
  show();
  auto* scale = Query<IPlugViewContentScaleSupport>(view);
  ASSERT_NE(scale, nullptr);
  ASSERT_EQ(scale->vtbl->setContentScaleFactor(scale, 2), kResultOk);
  ASSERT_EQ(frame.resizes.size(), 1u);
  // The logical 360 x 150 times 2.
  EXPECT_EQ(frame.resizes[0].right, 720);
  EXPECT_EQ(frame.resizes[0].bottom, 300);
  ViewRect r{};
  ASSERT_EQ(view->vtbl->getSize(view, &r), kResultOk);
  EXPECT_EQ(r.right, 720) << "the host confirmed with onSize";
  const xcb_window_t child = children()[0];
  // The point (80, 140) is (40, 70) in logical units, inside the filled part. Painted at single
  // size, the bar would end at y = 90 and this pixel would not be filled.
  EXPECT_EQ(pixel(child, 2 * kBarLeft + 20, 2 * kBarTop + 20), kFillPixel) << "painted at twice the size";
  // The two refusals differ: 0 is an invalid argument, while 20 is a positive factor beyond the
  // kit's upper limit of 8.
  EXPECT_EQ(scale->vtbl->setContentScaleFactor(scale, 0), kInvalidArgument);
  EXPECT_EQ(scale->vtbl->setContentScaleFactor(scale, 20), kResultFalse);
  Release(scale);
}

TEST_F(HostedEditor, TheHostDestroyingItsWindowDetachesTheEditor) {
  show();
  frame.Fire();
  host->Destroy(parent);
  // The window is already gone, so TearDown must not destroy it again.
  parent = 0;
  frame.Fire();
  EXPECT_TRUE(frame.timers.empty()) << "the kit saw the close and stopped its timer";
  EXPECT_EQ(frame.loopRefs, 0);
  frame.Fire();
  ASSERT_EQ(view->vtbl->removed(view), kResultTrue);
  Release(view);
  view = nullptr;
  EXPECT_EQ(frame.refs, 0);
}

TEST_F(HostedEditor, TheServerGoingAwayClosesTheEditorAndTheHostsCallsStillAnswer) {
  std::string why;
  std::unique_ptr<XvfbServer> own = XvfbServer::Start("640x480x24", &why);
  ASSERT_NE(own, nullptr) << why;
  // The test moves to a server of its own, which it can kill, and first removes the parent it
  // leaves behind.
  host->Destroy(parent);
  useServer(own.get());
  show();
  frame.Fire();
  host.reset();
  parent = 0;
  own->Kill();
  frame.Fire();
  EXPECT_TRUE(frame.timers.empty());
  frame.Fire();
  // Preset to the editor's own size, so the onSize below passes the fixed size whether or not
  // getSize writes to it.
  ViewRect r{0, 0, kKitEditorSize.Width, kKitEditorSize.Height};
  EXPECT_EQ(view->vtbl->getSize(view, &r), kResultOk);
  EXPECT_EQ(view->vtbl->onSize(view, &r), kResultOk);
  EXPECT_EQ(view->vtbl->onWheel(view, 1), kResultFalse);
  EXPECT_EQ(view->vtbl->onFocus(view, 1), kResultOk);
  EXPECT_EQ(view->vtbl->removed(view), kResultTrue);
  // A nonzero id is needed because parent is 0 by now.
  EXPECT_EQ(attach(0x200001), kResultFalse) << "no server to attach to";
  Release(view);
  view = nullptr;
}

TEST_F(HostedEditor, WithoutADisplayAttachFailsTheAudioGoesOnAndALaterAttachWorks) {
  // Processing starts before the first failed attach, so the blocks below show that an editor
  // failure does not stop it.
  inst->Start(64);
  ASSERT_NE(open(), nullptr);
  ASSERT_EQ(view->vtbl->setFrame(view, &frame), kResultOk);
  for (const char* name : {"", ":31999"}) {
    // The scope ends with each pass, which is why the attach after the loop finds the display
    // again.
    DisplayScope none(name);
    EXPECT_EQ(attach(), kResultFalse) << "DISPLAY=" << name;
    EXPECT_TRUE(frame.timers.empty());
    Block b(64);
    ASSERT_EQ(inst->Process(b.data), kResultOk);
    EXPECT_EQ(b.out[0][10], 0.5f) << "the plug-in keeps processing";
  }
  ASSERT_EQ(attach(), kResultTrue);
  EXPECT_EQ(children().size(), 1u);
  EXPECT_EQ(frame.timers.size(), 1u);
}

TEST_F(HostedEditor, AParentThatDoesNotExistFailsCleanly) {
  ASSERT_NE(open(), nullptr);
  ASSERT_EQ(view->vtbl->setFrame(view, &frame), kResultOk);
  const xcb_window_t gone = host->CreateWindow(10, 10);
  host->Destroy(gone);
  host->Sync();
  EXPECT_EQ(attach(gone), kResultFalse);
  // The attach has to fail before a timer is registered, not register one and take it back.
  EXPECT_EQ(frame.registrations, 0);
  EXPECT_EQ(attach(), kResultTrue);
}

TEST_F(HostedEditor, AHostWithoutATimerFailsTheAttachAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    bool runLoop;
    bool refuse;
  };
  for (const Case& c : {Case{"no run loop", false, false}, Case{"a refused timer", true, true}}) {
    FakeFrame poor;
    poor.offersRunLoop = c.runLoop;
    poor.refuseTimers = c.refuse;
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(view->vtbl->setFrame(view, &poor), kResultOk);
    EXPECT_EQ(attach(), kResultFalse) << c.what;
    EXPECT_TRUE(children().empty()) << c.what << ": the native window is destroyed";
    EXPECT_TRUE(poor.timers.empty()) << c.what;
    EXPECT_EQ(poor.loopRefs, 0) << c.what;
    // poor is local to this pass, so the view must be given another frame before it goes out of
    // scope. The zero reference count shows that the view let go of it.
    ASSERT_EQ(view->vtbl->setFrame(view, &frame), kResultOk);
    EXPECT_EQ(poor.refs, 0) << c.what;
    EXPECT_EQ(attach(), kResultTrue) << c.what << ": a working host";
    EXPECT_EQ(frame.timers.size(), 1u);
    // Released while still attached, without a call to removed: the release alone has to stop the
    // timer.
    Release(view);
    view = nullptr;
    EXPECT_TRUE(frame.timers.empty());
  }
}

TEST_F(HostedEditor, AnEditorThatRefusesThePlatformIsNotAttached) {
  setenv("KIT_EDITOR_MODE", "refuse", 1);
  IPlugView* v = open();
  // The mode is read when the editor is created, so the variable can be cleared at once and the
  // view stays a refusing one.
  unsetenv("KIT_EDITOR_MODE");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->vtbl->isPlatformTypeSupported(v, kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(attach(), kResultFalse);
  EXPECT_TRUE(children().empty());
  setenv("KIT_EDITOR_MODE", "none", 1);
  EXPECT_EQ(inst->controller->vtbl->createView(inst->controller, kEditorViewType), nullptr);
  unsetenv("KIT_EDITOR_MODE");
}

}  // namespace
}  // namespace pelmor::testing
