/*
 * Checks pop-ups against a running X server, by what the server and its other clients can see:
 * placement, stacking, grabs, event routing, pixels and refusals. Each test opens an owner window,
 * asks it for pop-ups, then uses a second client, the host, to inject input or compete for grabs.
 * Pumping the owner also delivers the pop-ups' events, which go to a log of their own, so a test
 * can tell which window received what. Grabs hold for the whole server, so several tests end by
 * probing that none is left.
 */
#include <gtest/gtest.h>

#include "support/keysyms.h"
#include "support/xvfb.h"
#include "ui/native/native_fixture.h"
#include "ui/native/pixfmt/visual.h"
#include "ui/native/window.h"

namespace pelmor::native {
namespace {

class NativePopup : public NativeTest {
 protected:
  // Empties the log, so later checks see only what the test caused. A failed assertion in here
  // returns from this helper alone, not from the test.
  void openOwner() {
    w = open(300, 200);
    ASSERT_TRUE(w);
    pump(*w);
    log.events.clear();
  }
  void TearDown() override {
    if (w) w->Close();
  }
  core::Result<std::shared_ptr<Window>> popup(PopupOptions o) {
    // Zero becomes 120x90 and the handler is replaced, so tests of the size check or of a custom
    // handler call OpenPopup directly.
    if (o.Width == 0) o.Width = 120;
    if (o.Height == 0) o.Height = 90;
    o.Handler = popupLog.handler();
    return w->OpenPopup(o);
  }
  // The grab status another client gets for the pointer and the keyboard.
  std::pair<uint8_t, uint8_t> grabsBy(testing::XClient& c) {
    xcb_connection_t* x = c.Conn();
    auto* p = xcb_grab_pointer_reply(x,
                                     xcb_grab_pointer(x, 0, c.Root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                      XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                     nullptr);
    auto* k = xcb_grab_keyboard_reply(
        x, xcb_grab_keyboard(x, 0, c.Root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    // 255 stands for a missing reply. It matches neither free_ nor taken, so a broken connection
    // fails the comparison.
    const std::pair<uint8_t, uint8_t> out{p ? p->status : 255, k ? k->status : 255};
    free(p);
    free(k);
    // Gives back whatever the probe won; for a client that holds no grab this has no effect. The
    // sync makes it final before another connection tries.
    xcb_ungrab_pointer(x, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(x, XCB_CURRENT_TIME);
    c.Sync();
    return out;
  }
  xcb_get_geometry_reply_t geometry(xcb_window_t id) {
    auto* g = xcb_get_geometry_reply(host->Conn(), xcb_get_geometry(host->Conn(), id), nullptr);
    // Stays all zero if the request fails.
    xcb_get_geometry_reply_t out{};
    if (g) out = *g;
    free(g);
    return out;
  }

  std::shared_ptr<Window> w;
  EventLog popupLog;
};

PopupOptions at(int32_t x, int32_t y, int32_t width = 0, int32_t height = 0) {
  PopupOptions o;
  o.AtX = x;
  o.AtY = y;
  o.Width = width;
  o.Height = height;
  return o;
}

PopupOptions sized(int32_t width, int32_t height) { return at(0, 0, width, height); }

// The underscore keeps this apart from the C function free, which the tests call.
constexpr std::pair<uint8_t, uint8_t> free_{XCB_GRAB_STATUS_SUCCESS, XCB_GRAB_STATUS_SUCCESS};
constexpr std::pair<uint8_t, uint8_t> taken{XCB_GRAB_STATUS_ALREADY_GRABBED, XCB_GRAB_STATUS_ALREADY_GRABBED};

TEST_F(NativePopup, IsABorderlessTopLevelThatGrabsUntilClosed) {
  openOwner();
  PopupOptions o = at(40, 30);
  o.Title = "Choices";
  auto p = popup(o);
  ASSERT_TRUE(p.Ok()) << p.Err().Text();
  const auto id = xcb_window_t((*p)->NativeID());
  EXPECT_EQ((*p)->Owner(), w);
  EXPECT_EQ((*p)->Size(), (Size{120, 90}));
  const xcb_get_geometry_reply_t g = geometry(id);
  EXPECT_EQ(g.root, host->Root());
  EXPECT_EQ(g.x, 40);  // the owner sits at the root's origin
  EXPECT_EQ(g.y, 30);
  EXPECT_EQ(g.border_width, 0);
  auto* a = xcb_get_window_attributes_reply(host->Conn(), xcb_get_window_attributes(host->Conn(), id), nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->override_redirect);
  EXPECT_EQ(a->map_state, XCB_MAP_STATE_VIEWABLE);
  free(a);
  // The server lists children from bottom to top, so the last one is the topmost.
  const std::vector<xcb_window_t> top = host->Children(host->Root());
  EXPECT_EQ(top.back(), id) << "stacked above every other window";
  EXPECT_EQ(grabsBy(*host), taken);
  EXPECT_EQ((*p)->Pump(256), 0) << "a pop-up's events come through its owner";

  (*p)->Close();
  EXPECT_TRUE((*p)->Closed());
  EXPECT_EQ(grabsBy(*host), free_);
  // The id no longer names a window, so the reply is null, which free accepts.
  auto* gone = xcb_get_window_attributes_reply(host->Conn(), xcb_get_window_attributes(host->Conn(), id), nullptr);
  EXPECT_EQ(gone, nullptr);
  free(gone);
}

TEST_F(NativePopup, IsPlacedOnTheScreen) {
  // The wanted positions depend on this screen size, and the switch has to come before the owner
  // opens.
  useServer(testing::SharedXvfb("1920x1080x24"));
  openOwner();
  struct Case {
    const char* name;
    int32_t x, y;
    int32_t wantX, wantY;
  };
  // A pop-up that would cross an edge is moved back just far enough to fit. At 200 by 90, x is at
  // most 1920 - 200 = 1720 and y at most 1080 - 90 = 990; a negative x becomes 0.
  const Case cases[] = {
      {"inside", 100, 200, 100, 200},
      {"right edge", 1900, 10, 1720, 10},
      {"bottom edge", 10, 1070, 10, 990},
      {"left of the screen", -50, 10, 0, 10},
  };
  for (const Case& c : cases) {
    auto p = popup(at(c.x, c.y, 200, 90));
    ASSERT_TRUE(p.Ok()) << c.name << ": " << p.Err().Text();
    const xcb_get_geometry_reply_t g = geometry(xcb_window_t((*p)->NativeID()));
    EXPECT_EQ(g.x, c.wantX) << c.name;
    EXPECT_EQ(g.y, c.wantY) << c.name;
    (*p)->Close();
  }
  host->FakeMotion(333, 44);
  PopupOptions o = at(5, 5);
  o.AtPointer = true;
  auto p = popup(o);
  ASSERT_TRUE(p.Ok());
  const xcb_get_geometry_reply_t g = geometry(xcb_window_t((*p)->NativeID()));
  EXPECT_EQ(g.x, 333);
  EXPECT_EQ(g.y, 44);
}

TEST_F(NativePopup, ReceivesEveryPointerAndKeyEventThroughTheOwnersPump) {
  openOwner();
  auto p = popup(at(100, 100));
  ASSERT_TRUE(p.Ok());
  pump(*w);
  EXPECT_EQ(popupLog.kinds(), std::vector<EventKind>{EventExpose}) << "mapped and exposed";
  popupLog.events.clear();
  popupLog.answer = false;  // keys the pop-up does not use stay with it
  // The pop-up sits at 100,100 on the root, so 150,120 arrives as 50,20, and 10,10 further down as
  // -90,-90.
  host->FakeMotion(150, 120);  // inside
  host->FakeButton(1, true);
  host->FakeButton(1, false);
  host->FakeMotion(10, 10);    // outside, over the owner
  host->FakeButton(1, true);
  host->FakeButton(1, false);
  const uint8_t esc = host->Keycode(pelmor::testing::keysyms::XK_Escape);
  host->FakeKey(esc, true);
  host->FakeKey(esc, false);
  pump(*w);
  EXPECT_TRUE(log.events.empty()) << "the owner saw pop-up input";
  const std::vector<EventKind> want{EventMotion, EventButtonDown, EventButtonUp, EventMotion,
                                    EventButtonDown, EventButtonUp, EventKeyDown, EventKeyUp};
  ASSERT_EQ(popupLog.kinds(), want);
  EXPECT_EQ(popupLog.events[1].X, 50);
  EXPECT_EQ(popupLog.events[1].Y, 20);
  EXPECT_EQ(popupLog.events[4].X, -90) << "outside clicks in pop-up coordinates";
  EXPECT_EQ(popupLog.events[4].Y, -90);
  EXPECT_EQ(popupLog.events[6].Key, KeyEscape);
  w->Pump(0);
  for (const auto& ev : host->Arrived()) {
    // The top bit marks an event sent by another client, as a forwarded key would be, so it is
    // masked off before comparing.
    const uint8_t t = ev->response_type & 0x7F;
    EXPECT_FALSE(t == XCB_KEY_PRESS || t == XCB_KEY_RELEASE) << "a pop-up key was forwarded to the host";
  }
}

TEST_F(NativePopup, APopUpHandlerMayCloseAndDropItsPopUp) {
  openOwner();
  std::shared_ptr<Window> p;
  int calls = 0;
  PopupOptions o;
  o.AtX = 10;
  o.AtY = 10;
  o.Width = 50;
  o.Height = 50;
  // Closes the pop-up from inside its own handler, while the owner's pump is still delivering
  // events.
  o.Handler = [&](Window& win, const Event& e) {
    if (e.Kind != EventButtonDown) return false;
    ++calls;
    win.Close();
    p.reset();  // the last reference
    return true;
  };
  auto r = w->OpenPopup(o);
  ASSERT_TRUE(r.Ok());
  p = *r;
  // All three events are made before the pump, so the second press is waiting when the first
  // closes the pop-up. It must not reach the handler, hence one call.
  host->FakeButton(1, true);
  host->FakeButton(1, false);
  host->FakeButton(1, true);
  pump(*w);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(p, nullptr);
  // Button 1 is still down from the third fake event; this lets it go.
  host->FakeButton(1, false);
  EXPECT_EQ(grabsBy(*host), free_);
}

TEST_F(NativePopup, PresentsLikeTheEditorWindow) {
  openOwner();
  auto p = popup(at(20, 20, 64, 32));
  ASSERT_TRUE(p.Ok());
  std::vector<uint8_t> rgba = testPattern(64, 32, 4);
  ASSERT_FALSE((*p)->Present(core::ImageView::Packed(rgba, 64, 32)));
  pump(*w);
  const std::vector<uint8_t> got = host->GetImage(xcb_window_t((*p)->NativeID()), 64, 32);
  ASSERT_EQ(got.size(), 64u * 32 * 4);
  for (size_t i = 0; i < 64 * 32; ++i) {
    // The server keeps blue first, so bytes 0 and 2 trade places against RGBA. The fourth byte is
    // not compared.
    ASSERT_EQ(got[4 * i + 0], rgba[4 * i + 2]) << i;
    ASSERT_EQ(got[4 * i + 1], rgba[4 * i + 1]) << i;
    ASSERT_EQ(got[4 * i + 2], rgba[4 * i + 0]) << i;
  }
}

TEST_F(NativePopup, ClosingTheOwnerClosesItsPopUps) {
  openOwner();
  auto a = popup(at(10, 10));
  // A second pop-up can open over the first because a client may grab again over its own grab.
  auto b = popup(at(200, 10));
  ASSERT_TRUE(a.Ok() && b.Ok());
  w->Close();
  EXPECT_TRUE((*a)->Closed());
  EXPECT_TRUE((*b)->Closed());
  EXPECT_EQ((*a)->Owner(), w) << "the owner link stays";
  EXPECT_EQ(grabsBy(*host), free_);
}

TEST_F(NativePopup, AnotherClientsGrabFailsThePopUpAndLeavesNoGrab) {
  openOwner();
  xcb_connection_t* c = host->Conn();
  // A pop-up needs both grabs. When just one is refused, the other may already have been won and
  // has to be given back.
  for (bool keyboard : {false, true}) {
    if (keyboard) {
      free(xcb_grab_keyboard_reply(
          c, xcb_grab_keyboard(c, 0, host->Root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
          nullptr));
    } else {
      free(xcb_grab_pointer_reply(c,
                                  xcb_grab_pointer(c, 0, host->Root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                   XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                  nullptr));
    }
    // The caller gets no id for a failed pop-up, so a leftover window can only be noticed by
    // counting.
    const size_t before = host->Children(host->Root()).size();
    auto p = popup(at(10, 10));
    ASSERT_FALSE(p.Ok()) << (keyboard ? "keyboard" : "pointer");
    EXPECT_TRUE(p.Err().Is(ErrPopupGrab));
    EXPECT_EQ(p.Err().Text(), "native: popup could not grab input");
    pump(*w);
    EXPECT_EQ(host->Children(host->Root()).size(), before) << "the pop-up window is gone";
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    // Two connections have no common request order, so the host's ungrabs must be finished before
    // the new client probes.
    host->Sync();
    auto other = testing::XClient::Connect(server->Display());
    EXPECT_EQ(grabsBy(*other), free_) << "a grab was left behind";
  }
}

TEST_F(NativePopup, RefusesWhatItCannotOpen) {
  openOwner();
  // Goes around popup(), which would turn the zero width into 120.
  EXPECT_TRUE(w->OpenPopup(sized(0, 10)).Err().Is(ErrInvalidPopupSize));
  EXPECT_TRUE(w->OpenPopup(sized(10, -1)).Err().Is(ErrInvalidPopupSize));
  EXPECT_EQ(std::string(ErrInvalidPopupSize.text), "native: invalid popup size");
  host->Destroy(parent);
  // The owner learns through its pump that the parent is gone; after that even a valid size is
  // refused.
  pump(*w);
  EXPECT_TRUE(w->OpenPopup(sized(10, 10)).Err().Is(ErrParentGone));
}

}  // namespace
}  // namespace pelmor::native
