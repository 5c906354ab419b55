// The test layout as an editor view on a private Xvfb, driven by real
// pointer and key events through XTEST, with another application on its own
// connection at the other end of the clipboard. Every wait is a bounded poll
// of the editor's ticks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "panel/editor/window_pixels.h"
#include "panel/panelkit/editor.h"
#include "panel/panelkit/fakes.h"
#include "support/clipboard_app.h"
#include "support/keysyms.h"
#include "ui/editorkit/kit_fixture.h"

namespace pelmor::panelkit {
namespace {

using Log = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

using namespace pelmor::testing::keysyms;

class PanelInput : public editorkit::KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The host's window wants keys: the editor forwards those it does not use.
    const uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    xcb_change_window_attributes(host->Conn(), parent, XCB_CW_EVENT_MASK, &keys);
    // Away from the screen's edges, so that drags can leave the editor.
    const uint32_t at[] = {100, 200};
    xcb_configure_window(host->Conn(), parent, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    host->Sync();
  }

  // Opens the test layout's editor at `scale` pixels per unit.
  void open(float scale = 1) {
    core::Result<std::unique_ptr<Panel>> p = Panel::New(params, source, testing::TestLayout());
    ASSERT_TRUE(p.Ok()) << p.Err().Text();
    panel = &stateOf(*p.Value());
    v = NewView(runtime.Context(), std::move(p).Value());
    ASSERT_NE(v, nullptr);
    runtime.view = v.get();
    if (scale != 1) {
      ASSERT_FALSE(dynamic_cast<plugin::ScalableEditor&>(*v).SetScaleFactor(scale));
    }
    ASSERT_FALSE(attach());
    ASSERT_EQ(children().size(), 1u);
    child = children()[0];
    std::tie(rootX, rootY) = host->RootPosition(child);
    tick();
  }

  void tick() { ASSERT_TRUE(runtime.Tick()); }
  // Ticks the editor until `done` holds, for at most five seconds.
  template <class Pred>
  bool until(Pred done) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    for (;;) {
      if (!runtime.Tick()) return false;
      if (done()) return true;
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The pointer to (x, y) of the editor window.
  void moveTo(int x, int y) { host->FakeMotion(rootX + x, rootY + y); }
  void button(uint8_t b, bool press) { host->FakeButton(b, press); }
  void clickAt(int x, int y) { host->FakeClick(rootX + x, rootY + y); }
  void key(uint32_t keysym, bool press) {
    const uint8_t code = host->Keycode(keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << std::hex << keysym;
    host->FakeKey(code, press);
  }
  void tap(uint32_t keysym) { ASSERT_TRUE(host->FakeTap(keysym)) << std::hex << keysym; }
  void type(std::string_view text) { ASSERT_TRUE(host->FakeType(text)) << text; }
  void withControl(uint32_t keysym) { ASSERT_TRUE(host->FakeTap(keysym, XK_Control_L)); }
  std::string entryText() const {
    std::string out;
    if (panel->entry) {
      for (char32_t c : panel->entry->text) out += char(c);
    }
    return out;
  }
  // Key presses the host's window received (the ones the editor forwarded).
  std::vector<uint8_t> forwardedPresses() {
    tick();
    std::vector<uint8_t> out;
    for (const auto& ev : host->Arrived()) {
      if ((ev->response_type & 0x7F) == XCB_KEY_PRESS) {
        out.push_back(reinterpret_cast<const xcb_key_press_event_t*>(ev.get())->detail);
      }
    }
    return out;
  }
  // Top-level windows other than the host's own.
  std::vector<xcb_window_t> popups() {
    std::vector<xcb_window_t> out;
    for (xcb_window_t w : host->Children(host->Root())) {
      if (w != parent) out.push_back(w);
    }
    return out;
  }
  // A pop-up window and where it is on the screen.
  struct placed {
    xcb_window_t window = 0;
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The pop-up that is not among `before`.
  void newPopup(const std::vector<xcb_window_t>& before, placed& out) {
    for (xcb_window_t w : popups()) {
      if (std::find(before.begin(), before.end(), w) == before.end()) out.window = w;
    }
    auto* geo = xcb_get_geometry_reply(host->Conn(), xcb_get_geometry(host->Conn(), out.window), nullptr);
    ASSERT_NE(geo, nullptr);
    out.x = geo->x;
    out.y = geo->y;
    out.width = geo->width;
    out.height = geo->height;
    free(geo);
  }

  testing::FakeSource source;
  std::shared_ptr<testing::FakeParams> params = [this] {
    auto p = std::make_shared<testing::FakeParams>();
    testing::AddTestParameters(source, *p);
    return p;
  }();
  panelState* panel = nullptr;
  xcb_window_t child = 0;
  int rootX = 0, rootY = 0;
};

TEST_F(PanelInput, AKnobFollowsTheMouseFinerWithShiftAndTheWheelTurnsIt) {
  open();
  moveTo(160, 90);  // Width, at 0.35
  button(1, true);
  for (int y = 80; y >= -10; y -= 10) moveTo(160, y);  // 100 pixels up
  button(1, false);
  ASSERT_TRUE(until([&] { return !params->log.empty() && params->log.back() == "end 2"; }));
  Log log = params->take();
  EXPECT_EQ(log.front(), "begin 2");
  EXPECT_EQ(log.size(), 12u) << "one value per move";
  EXPECT_NEAR(params->values[2], 0.85, 1e-12);

  key(XK_Shift_L, true);
  moveTo(160, 90);
  button(1, true);
  moveTo(160, -10);
  button(1, false);
  key(XK_Shift_L, false);
  ASSERT_TRUE(until([&] { return !params->log.empty() && params->log.back() == "end 2"; }));
  params->take();
  EXPECT_NEAR(params->values[2], 0.90, 1e-12) << "a tenth as far with Shift";

  moveTo(60, 90);  // Gain: 150 steps at 0.6
  button(4, true);
  button(4, false);
  ASSERT_TRUE(until([&] { return !params->log.empty(); }));
  EXPECT_EQ(params->take(), (Log{"begin 1", core::Format("perform 1 %v", 91.0 / 150), "end 1"}));
}

TEST_F(PanelInput, AClickOrWheelNotchRightAfterADragCountsWhereItLands) {
  open();
  // A drag on Width whose release comes before the tick that ends the
  // editor's grab of the pointer; `then` happens within that tick too.
  auto dragThen = [&](const std::function<void()>& then) {
    moveTo(160, 90);
    button(1, true);
    tick();  // the press holds the dial and grabs the pointer
    moveTo(160, 70);
    button(1, false);
    then();
  };
  auto ends = [&](const std::string& end, size_t count) {
    return until([&] { return size_t(std::count(params->log.begin(), params->log.end(), end)) >= count; });
  };

  dragThen([&] { clickAt(330, 68); });  // Bypass, on
  ASSERT_TRUE(ends("end 5", 1));
  Log log = params->take();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], "begin 2");
  EXPECT_EQ(log[1].rfind("perform 2 ", 0), 0u) << log[1];
  EXPECT_EQ(log[2], "end 2");
  EXPECT_EQ(Log(log.begin() + 3, log.end()), (Log{"begin 5", "perform 5 0", "end 5"})) << "the click counts";
  EXPECT_NEAR(params->values[2], 0.45, 1e-12);

  dragThen([&] {
    moveTo(60, 90);  // Gain: 150 steps at 0.6
    for (int i = 0; i < 10; ++i) {
      button(4, true);
      button(4, false);
    }
  });
  ASSERT_TRUE(ends("end 1", 10));
  EXPECT_NEAR(params->values[1], 100.0 / 150, 1e-12) << "every notch is a step";
  params->take();

  // Outside the editor the click was meant for the host: nothing of it
  // reaches the panel, so the dragged dial keeps the focus.
  dragThen([&] { clickAt(600, 100); });
  ASSERT_TRUE(ends("end 2", 1));
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(params->take().size(), 3u) << "the drag's gesture only";
  EXPECT_NEAR(params->values[2], 0.65, 1e-12);
  EXPECT_EQ(panel->focus, panel->widgets()[1].get());
}

TEST_F(PanelInput, ADoubleClickResetsAKnobAndAClickFlipsASwitch) {
  open();
  clickAt(160, 90);
  clickAt(161, 91);
  ASSERT_TRUE(until([&] { return params->log.size() >= 5; }));
  EXPECT_EQ(params->take(), (Log{"begin 2", "end 2", "begin 2", "perform 2 0.5", "end 2"}));

  clickAt(330, 68);  // Bypass, on
  ASSERT_TRUE(until([&] { return params->log.size() >= 3; }));
  EXPECT_EQ(params->take(), (Log{"begin 5", "perform 5 0", "end 5"}));
}

TEST_F(PanelInput, AValueIsTypedIntoTheReadOut) {
  open();
  clickAt(160, 128);  // Width's read-out
  ASSERT_TRUE(until([&] { return panel->entry.has_value(); }));
  EXPECT_EQ(entryText(), "35.00");
  type("70");
  tap(XK_Return);
  ASSERT_TRUE(until([&] { return !panel->entry; }));
  EXPECT_EQ(params->take(), (Log{"begin 2", "perform 2 0.7", "end 2"}));

  clickAt(160, 128);
  ASSERT_TRUE(until([&] { return panel->entry.has_value(); }));
  type("12");
  tap(XK_Escape);
  ASSERT_TRUE(until([&] { return !panel->entry; }));
  EXPECT_EQ(params->take(), Log{}) << "Escape keeps the old value";
  EXPECT_TRUE(forwardedPresses().empty()) << "the entry's keys stay in the editor";
}

// A host that closes the editor, or closes and opens it again, inside the
// BeginEdit of an entry that a click elsewhere applies: the click does
// nothing more, in neither attachment.
TEST_F(PanelInput, AHostThatRemovesTheEditorInsideAnEditEndsTheClickThatMadeIt) {
  for (bool reopen : {false, true}) {
    open();
    clickAt(160, 128);  // Width's read-out
    ASSERT_TRUE(until([&] { return panel->entry.has_value(); })) << reopen;
    type("80");
    ASSERT_TRUE(until([&] { return entryText() == "80"; })) << reopen;
    params->take();
    bool removed = false;
    params->onBegin = [&] {
      if (removed) return;
      removed = true;
      v->Remove();
      if (reopen) {
        EXPECT_FALSE(attach());
      }
    };
    clickAt(60, 90);  // Gain's knob
    for (int i = 0; i < 2500 && !removed; ++i) {
      runtime.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(removed) << reopen;
    params->onBegin = nullptr;
    if (reopen) tick();
    EXPECT_EQ(params->take(), (Log{"begin 2", "end 2"})) << reopen << ": no gesture on Gain";
    EXPECT_EQ(panel->focus, nullptr) << reopen;
    EXPECT_EQ(panel->held(), nullptr) << reopen;
    EXPECT_EQ(panel->Attached(), reopen);
  }
}

TEST_F(PanelInput, TypedTextThatIsNoValueChangesNothing) {
  open();
  for (std::string_view text : {"abc", "1e999", ""}) {
    clickAt(160, 128);
    ASSERT_TRUE(until([&] { return panel->entry.has_value(); })) << text;
    tap(XK_BackSpace);
    type(text);
    ASSERT_TRUE(until([&] { return entryText() == text; })) << text;
    tap(XK_Return);
    ASSERT_TRUE(until([&] { return !panel->entry; })) << text;
    EXPECT_EQ(params->take(), Log{}) << text;
    EXPECT_DOUBLE_EQ(params->values[2], 0.35) << text;
  }
}

TEST_F(PanelInput, TextIsPastedFromAndCopiedToAnotherApplication) {
  std::unique_ptr<pelmor::testing::ClipboardApp> app = pelmor::testing::ClipboardApp::Connect(server->Display());
  ASSERT_NE(app, nullptr);
  open();
  app->Own("  80\nsecond line");
  clickAt(160, 128);
  ASSERT_TRUE(until([&] { return panel->entry.has_value(); }));
  withControl('v');
  tick();  // the editor asks the owner
  ASSERT_NE(app->ServeOne(), 0u) << "the editor asked for the clipboard";
  ASSERT_TRUE(until([&] { return entryText() == "80"; })) << entryText();
  tap(XK_Return);
  ASSERT_TRUE(until([&] { return !panel->entry; }));
  EXPECT_EQ(params->take(), (Log{"begin 2", "perform 2 0.8", "end 2"}));

  // 10,000 characters that are no number: the entry takes 24, the value stays.
  app->Own(std::string(10000, 'w'));
  clickAt(160, 128);
  ASSERT_TRUE(until([&] { return panel->entry.has_value(); }));
  withControl('v');
  tick();
  ASSERT_NE(app->ServeOne(), 0u);
  ASSERT_TRUE(until([&] { return entryText() == std::string(24, 'w'); })) << entryText();
  tap(XK_Return);
  ASSERT_TRUE(until([&] { return !panel->entry; }));
  EXPECT_EQ(params->take(), Log{});

  // Copy: the whole number is selected when the entry opens.
  clickAt(160, 128);
  ASSERT_TRUE(until([&] { return panel->entry.has_value(); }));
  withControl('c');
  tick();
  EXPECT_EQ(app->Request(), std::optional<std::string>("80.00"));
  // Cut: the text goes to the clipboard and leaves the entry.
  withControl('a');
  withControl('x');
  ASSERT_TRUE(until([&] { return entryText().empty(); }));
  EXPECT_EQ(app->Request(), std::optional<std::string>("80.00"));
  tap(XK_Escape);
  ASSERT_TRUE(until([&] { return !panel->entry; }));
  EXPECT_EQ(params->take(), Log{});
}

TEST_F(PanelInput, APasteWithNobodyOwningTheClipboardLeavesTheEntry) {
  std::unique_ptr<pelmor::testing::ClipboardApp> app = pelmor::testing::ClipboardApp::Connect(server->Display());
  ASSERT_NE(app, nullptr);
  app->Own("x");
  app.reset();  // its owner window goes with its connection
  open();
  clickAt(160, 128);
  ASSERT_TRUE(until([&] { return panel->entry.has_value(); }));
  withControl('v');
  tick();
  ASSERT_TRUE(until([&] { return host->Children(child).empty(); })) << "the paste is answered";
  EXPECT_EQ(entryText(), "35.00");
  tap(XK_Return);
  ASSERT_TRUE(until([&] { return !panel->entry; }));
  EXPECT_EQ(params->take(), Log{});
}

TEST_F(PanelInput, TheKeyboardMovesFocusAndValuesAndTheHostKeepsItsShortcuts) {
  open();
  clickAt(60, 90);  // Gain takes the focus, and the editor asks for the keyboard
  ASSERT_TRUE(until([&] { return params->log.size() >= 2; }));
  params->take();
  tap(XK_Up);
  ASSERT_TRUE(until([&] { return params->log.size() >= 3; }));
  EXPECT_EQ(params->take(), (Log{"begin 1", core::Format("perform 1 %v", 91.0 / 150), "end 1"}));
  tap(XK_Tab);  // Width
  tap(XK_Tab);  // Bypass: the read-only Drive dial is skipped
  tap(' ');
  ASSERT_TRUE(until([&] { return params->log.size() >= 3; }));
  EXPECT_EQ(params->take(), (Log{"begin 5", "perform 5 0", "end 5"}));
  EXPECT_TRUE(forwardedPresses().empty()) << "keys the editor used stay in the editor";

  tap(XK_F5);  // not the editor's: the host's window gets it
  EXPECT_EQ(forwardedPresses(), std::vector<uint8_t>{host->Keycode(XK_F5)});
}

TEST_F(PanelInput, KeysForwardedByTheHostCountUntilTheWindowGetsItsOwn) {
  open();
  auto& input = dynamic_cast<plugin::EditorInput&>(*v);
  const plugin::EditorKey up{0, 12, 0}, tab{0, 2, 0};
  EXPECT_TRUE(input.OnKey(tab, true));  // focus on Gain
  EXPECT_FALSE(input.OnKey(tab, false)) << "releases are not the panel's";
  EXPECT_TRUE(input.OnKey(up, true));
  EXPECT_EQ(params->take(), (Log{"begin 1", core::Format("perform 1 %v", 91.0 / 150), "end 1"}));

  clickAt(60, 90);  // the editor gets focus and its own keys
  ASSERT_TRUE(until([&] { return params->log.size() >= 2; }));
  tap(XK_Up);
  ASSERT_TRUE(until([&] { return params->log.size() >= 5; }));
  params->take();
  EXPECT_FALSE(input.OnKey(up, true)) << "the same key from the host now counts twice";
  EXPECT_EQ(params->take(), Log{});

  input.OnFocus(false);
  EXPECT_TRUE(input.OnKey(tab, true));
  EXPECT_TRUE(input.OnKey(up, true));
  EXPECT_EQ(params->take().size(), 3u);
}

TEST_F(PanelInput, AChoiceOpensAPopUpListThatIsChosenFromByMouseAndKeys) {
  open();
  const std::vector<xcb_window_t> before = popups();
  clickAt(150, 172);  // Mode, at Medium
  ASSERT_TRUE(until([&] { return popups().size() == before.size() + 1; }));
  ASSERT_TRUE(panel->list);
  placed list;
  ASSERT_NO_FATAL_FAILURE(newPopup(before, list));
  EXPECT_EQ(list.x, rootX + 90);
  EXPECT_EQ(list.y, rootY + 186);
  EXPECT_EQ(list.width, 110);
  EXPECT_EQ(list.height, 80);

  // It shows the list as the panel paints it.
  panelskin::Image want(110, 80);
  panel->PaintList(want, 1);
  size_t differing = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    host->Sync();
    const std::vector<uint8_t> got = host->GetImage(list.window, 110, 80);  // B, G, R, X
    ASSERT_EQ(got.size(), size_t(110 * 80 * 4));
    differing = testing::DifferingPixels(got, want);
    if (differing == 0) break;
    tick();
  }
  EXPECT_EQ(differing, 0u);

  // Hard, the third row: a press and release on it.
  host->FakeMotion(rootX + 90 + 30, rootY + 186 + 4 + 24 * 2 + 12);
  button(1, true);
  button(1, false);
  ASSERT_TRUE(until([&] { return popups().size() == before.size(); }));
  EXPECT_FALSE(panel->list);
  EXPECT_EQ(params->take(), (Log{"begin 4", "perform 4 1", "end 4"}));

  // By keys: the list has the keyboard while it is open.
  clickAt(150, 172);
  ASSERT_TRUE(until([&] { return panel->list.has_value(); }));
  tap(XK_Up);
  tap(XK_Return);
  ASSERT_TRUE(until([&] { return !panel->list; }));
  EXPECT_EQ(params->take(), (Log{"begin 4", "perform 4 0.5", "end 4"}));
  EXPECT_TRUE(forwardedPresses().empty());

  // A click elsewhere dismisses it without a choice.
  clickAt(150, 172);
  ASSERT_TRUE(until([&] { return panel->list.has_value(); }));
  clickAt(400, 20);
  ASSERT_TRUE(until([&] { return !panel->list; }));
  EXPECT_EQ(popups().size(), before.size());
  EXPECT_EQ(params->take(), Log{});
}

TEST_F(PanelInput, AScaledEditorOpensAScaledListWhoseEventsArriveInLogicalUnits) {
  open(2);
  const std::vector<xcb_window_t> before = popups();
  clickAt(300, 344);  // Mode, at twice the size
  ASSERT_TRUE(until([&] { return popups().size() == before.size() + 1; }));
  placed list;
  ASSERT_NO_FATAL_FAILURE(newPopup(before, list));
  EXPECT_EQ(list.x, rootX + 180);
  EXPECT_EQ(list.y, rootY + 372);
  EXPECT_EQ(list.width, 220);
  EXPECT_EQ(list.height, 160);
  host->FakeMotion(rootX + 180 + 60, rootY + 372 + 2 * (4 + 12));  // the first row, Soft
  button(1, true);
  button(1, false);
  ASSERT_TRUE(until([&] { return !panel->list; }));
  EXPECT_EQ(params->take(), (Log{"begin 4", "perform 4 0", "end 4"}));
}

TEST_F(PanelInput, AListWhoseWindowCannotGrabTheInputIsLoggedAndNotShown) {
  open();
  panel->focus = panel->widgets()[5].get();  // Mode
  // Another client holds the pointer: the pop-up cannot grab it.
  auto* grab = xcb_grab_pointer_reply(
      host->Conn(),
      xcb_grab_pointer(host->Conn(), 0, parent, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                       XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  ASSERT_NE(grab, nullptr);
  ASSERT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
  free(grab);
  const size_t windows = popups().size();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(dynamic_cast<plugin::EditorInput&>(*v).OnKey(plugin::EditorKey{0, 4, 0}, true));  // Return
  const std::string logged = ::testing::internal::GetCapturedStderr();
  xcb_ungrab_pointer(host->Conn(), XCB_CURRENT_TIME);
  host->Sync();
  EXPECT_NE(logged.find("panelkit: open a list: native: popup could not grab input\n"), std::string::npos) << logged;
  EXPECT_FALSE(panel->list);
  EXPECT_EQ(popups().size(), windows);
  // The next try, with the pointer free, opens it.
  EXPECT_TRUE(dynamic_cast<plugin::EditorInput&>(*v).OnKey(plugin::EditorKey{0, 4, 0}, true));
  EXPECT_TRUE(panel->list);
  EXPECT_EQ(popups().size(), windows + 1);
}

}  // namespace
}  // namespace pelmor::panelkit
