/*
 * Checks an embedded X11 window from the outside: a second client, the host, owns the parent,
 * injects or synthesizes input and reads pixels and properties back from the server. Tests without
 * the fixture cover refused arguments, an unreachable display and the arithmetic for splitting
 * frames into requests. The others open a child window, act on it directly or through the host,
 * and pump it so that its events reach the log. Frame checks compare the server's stored pixels
 * with values computed here. The two connections have no common request order, so the host syncs
 * or the window pumps before the other side looks.
 */
#include "ui/native/window.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/xvfb.h"
#include "ui/native/native_fixture.h"
#include "ui/native/pixfmt/visual.h"
#include "ui/native/x11/display.h"

namespace pelmor::native {
namespace {

using testing::XClient;

// The window's pixels as the server stores them, each compared with the
// pixel the rule gives for the image (nearest neighbour when stretched).
void expectShows(XClient& host, Window& w, const std::vector<uint8_t>& rgba, int iw, int ih, const pixfmt::Visual& v,
                 int rowFrom = 0, int rowTo = -1, const char* what = "") {
  const Size s = w.Size();
  // Rows are counted in the window, not in the image, and rowTo is exclusive; a negative value
  // means down to the last row.
  if (rowTo < 0) rowTo = s.Height;
  w.Pump(0);  // the frame's requests are handled
  const std::vector<uint8_t> got = host.GetImage(xcb_window_t(w.NativeID()), s.Width, s.Height);
  // Rows may carry padding, so the length check and the byte offsets use the stride instead of
  // width times pixel size.
  const int64_t stride = v.Stride(s.Width);
  ASSERT_EQ(int64_t(got.size()), stride * s.Height) << what;
  const int bytes = v.BitsPerPixel / 8;
  // Bits above the depth are not compared: at depth 24 the mask is 0xFFFFFF and the fourth byte
  // may hold anything. Depth 32 is a case of its own because shifting a 32-bit value by 32 is
  // undefined.
  const uint32_t depthMask = v.Depth == 32 ? 0xFFFFFFFF : (1u << v.Depth) - 1;
  for (int y = rowFrom; y < rowTo; ++y) {
    for (int x = 0; x < s.Width; ++x) {
      // Integer division picks the source pixel. With an image 100 wide in a window 101 wide,
      // columns 0 and 1 both read source column 0, and column 100 reads 100 * 100 / 101 = 99, the
      // last one. The factor 4 is the size of an RGBA pixel.
      const uint8_t* p = &rgba[(size_t(y * ih / s.Height) * size_t(iw) + size_t(x * iw / s.Width)) * 4];
      uint32_t have = 0;
      // Puts the pixel together lowest byte first, from two bytes at depth 16 and four at depths
      // 24 and 32.
      for (int i = 0; i < bytes; ++i) have |= uint32_t(got[size_t(y * stride + x * bytes + i)]) << (8 * i);
      ASSERT_EQ(have & depthMask, v.Pixel(p[0], p[1], p[2]) & depthMask)
          << what << " at " << x << "," << y;
    }
  }
}

// Layouts are fixed here instead of being read from the window under test, so a layout it gets
// wrong shows up as a pixel mismatch. Depth 24 still stores 32 bits per pixel.
pixfmt::Visual layoutOf(int depth) {
  switch (depth) {
    case 16: return {16, 16, 32, false, 0xF800, 0x07E0, 0x001F};
    case 32: return {32, 32, 32, false, 0xFF0000, 0xFF00, 0xFF};
    default: return {24, 32, 32, false, 0xFF0000, 0xFF00, 0xFF};
  }
}

TEST(NativeOpen, RefusesBadArgumentsBeforeConnecting) {
  struct Case {
    const char* name;
    std::string_view platform;
    uint64_t parent;
    int w, h;
    const core::ErrorKind& want;
  };
  // Each row has one bad argument and leaves the others usable. If the connection were tried
  // first, a different error could come back and the row would fail.
  const Case cases[] = {
      {"zero parent", PlatformX11, 0, 10, 10, ErrInvalidParent},
      {"zero width", PlatformX11, 5, 0, 10, ErrInvalidParent},
      {"negative height", PlatformX11, 5, 10, -1, ErrInvalidParent},
      {"other platform", "HWND", 5, 10, 10, ErrUnsupported},
  };
  for (const Case& c : cases) {
    Options o;
    o.Width = c.w;
    o.Height = c.h;
    auto w = Window::Open(c.platform, c.parent, o);
    ASSERT_FALSE(w.Ok()) << c.name;
    EXPECT_TRUE(w.Err().Is(c.want)) << c.name << ": " << w.Err().Text();
  }
  EXPECT_EQ(std::string(ErrInvalidParent.text), "native: invalid parent or size");
  EXPECT_EQ(std::string(ErrUnsupported.text), "native: unsupported");
}

TEST(NativeOpen, FailsWithAnErrorWhenNoDisplayAnswers) {
  for (const char* name : {"", ":59999", "no display here"}) {
    testing::DisplayScope scope(name);
    Options o;
    o.Width = 10;
    o.Height = 10;
    auto w = Window::Open(PlatformX11, 5, o);
    ASSERT_FALSE(w.Ok()) << name;
    EXPECT_TRUE(w.Err().Is(ErrConnection)) << name << ": " << w.Err().Text();
    // Searching backwards from position 0 makes this a prefix test, so the message may go on with
    // details.
    EXPECT_EQ(w.Err().Text().rfind("native: cannot connect to the X server", 0), 0u) << w.Err().Text();
  }
}

class NativeWindow : public NativeTest {};

TEST_F(NativeWindow, OpenFailsForParentsItCannotEmbedInto) {
  // This reserves an id without making a window, so the server rejects requests that name it.
  const xcb_window_t missing = xcb_generate_id(host->Conn());  // never created
  // X does not allow an InputOutput child inside an InputOnly window, and such a window cannot
  // show pixels.
  const xcb_window_t inputOnly = host->CreateInputOnly(50, 50);
  Options o;
  o.Width = 10;
  o.Height = 10;
  auto a = Window::Open(PlatformX11, missing, o);
  ASSERT_FALSE(a.Ok());
  EXPECT_TRUE(a.Err().Is(ErrParentGone)) << a.Err().Text();
  auto b = Window::Open(PlatformX11, inputOnly, o);
  ASSERT_FALSE(b.Ok());
  EXPECT_TRUE(b.Err().Is(ErrParentNotInputOutput)) << b.Err().Text();
  EXPECT_EQ(std::string(ErrParentNotInputOutput.text), "native: X11 parent is not an InputOutput window");
}

TEST_F(NativeWindow, IsAMappedChildWithXembedInfoTitleAndEventMask) {
  // The first round opens a window without input or title, the second one with both.
  for (InputMask input : {InputMask(0), InputMask(InputKeyboard | InputFocus)}) {
    auto w = open(320, 200, input, 0, input ? "Crosstalk" : "");
    ASSERT_TRUE(w);
    const auto id = xcb_window_t(w->NativeID());
    const std::vector<xcb_window_t> kids = host->Children(parent);
    EXPECT_NE(std::find(kids.begin(), kids.end(), id), kids.end());
    EXPECT_EQ(w->Size(), (Size{320, 200}));
    EXPECT_EQ(w->BackingSize(), (Size{320, 200}));
    EXPECT_TRUE(w->Alive());

    xcb_connection_t* c = host->Conn();
    auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    ASSERT_NE(attrs, nullptr);
    EXPECT_EQ(attrs->map_state, XCB_MAP_STATE_VIEWABLE);
    // The field is the union of what all clients selected, so a selection by the host on this
    // window would break the exact match. The two masks differ by 0x73: the low byte is 0x7F with
    // input and 0x0C without.
    EXPECT_EQ(attrs->all_event_masks, input ? 0x22A07Fu : 0x22A00Cu);
    free(attrs);

    const xcb_atom_t info = host->Atom("_XEMBED_INFO");
    // The length is in 32-bit units, so 2 asks for the 8 bytes expected below.
    auto* prop = xcb_get_property_reply(c, xcb_get_property(c, 0, id, info, info, 0, 2), nullptr);
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(prop->format, 32);
    ASSERT_EQ(xcb_get_property_value_length(prop), 8);
    const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(prop));
    // XEMBED puts its protocol version in the first word and flags in the second, where bit 0 says
    // that the window wants to be mapped.
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 1u);
    free(prop);

    // A missing property also reads back with length 0, so the round without a title accepts an
    // absent name as well as an empty one.
    auto* name = xcb_get_property_reply(c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
                                        nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(xcb_get_property_value(name)),
                          size_t(xcb_get_property_value_length(name))),
              input ? "Crosstalk" : "");
    free(name);
    w->Close();
  }
}

TEST_F(NativeWindow, PresentedFramesReadBackPixelForPixel) {
  struct Case {
    const char* name;
    const char* screen;
    uint8_t parentDepth;  // 0: the root's
    int depth;
  };
  const Case cases[] = {
      {"24-bit", "1280x1024x24", 0, 24},
      {"32-bit", "1280x1024x24", 32, 32},
      {"16-bit 5-6-5", "800x600x16", 0, 16},
  };
  for (const Case& c : cases) {
    // The 16-bit row needs a 16-bit root, while the 32-bit row uses a 24-bit root and gives the
    // parent a depth of its own.
    useServer(testing::SharedXvfb(c.screen));
    const xcb_window_t p = host->CreateWindow(400, 300, c.parentDepth);
    // Confirms the parent's depth first, because the pixels are then checked by the layout for
    // that depth, which the child is expected to share.
    ASSERT_EQ(host->Depth(p), c.depth) << c.name;
    auto w = open(300, 200, InputKeyboard, p);
    ASSERT_TRUE(w) << c.name;
    std::vector<uint8_t> rgba = testPattern(300, 200, 7);
    ASSERT_FALSE(w->Present(core::ImageView::Packed(rgba, 300, 200))) << c.name;
    expectShows(*host, *w, rgba, 300, 200, layoutOf(c.depth), 0, -1, c.name);
    w->Close();
  }
}

TEST(NativeStrips, RowsPerRequestFollowTheMaximumRequestLength) {
  // The limit counts 4-byte units, and 24 bytes go to the header of the image request: 65535 * 4 -
  // 24 = 262116. Only whole rows are sent, so 262116 / 4000 gives 65 rows and 262116 / 2880 gives
  // 91.
  EXPECT_EQ(maxPayload(65535), 65535 * 4 - 24);
  EXPECT_EQ(rowsPerRequest(maxPayload(65535), 4000), 65);
  EXPECT_EQ(rowsPerRequest(maxPayload(65535), 2880), 91);
  EXPECT_EQ(rowsPerRequest(1000, 4000), 1);  // a row longer than a request still goes out
}

TEST_F(NativeWindow, AFrameLargerThanOneRequestGoesOutWhole) {
  auto w = open(1000, 700);
  ASSERT_TRUE(w);
  // A row takes 4000 bytes, so at 65 rows per request the 700 rows make ten full strips and a last
  // one of 50. A gap or a shift where two strips meet would show as a mismatch.
  std::vector<uint8_t> rgba = testPattern(1000, 700, 3);  // 2.8 MB, eleven requests
  ASSERT_FALSE(w->Present(core::ImageView::Packed(rgba, 1000, 700)));
  expectShows(*host, *w, rgba, 1000, 700, layoutOf(24));
}

TEST_F(NativeWindow, ImagesOfAnotherSizeAreStretchedNearestNeighbour) {
  // Neither direction divides evenly, so the exact rounding counts. Window row 1 repeats source
  // row 0, as 1 * 40 / 50 = 0, and window row 2 shows source row 1.
  auto w = open(101, 50);
  ASSERT_TRUE(w);
  std::vector<uint8_t> rgba = testPattern(100, 40, 9);
  ASSERT_FALSE(w->Present(core::ImageView::Packed(rgba, 100, 40)));
  expectShows(*host, *w, rgba, 100, 40, layoutOf(24));
}

TEST_F(NativeWindow, PresentRectConvertsOnlyItsRowsWhileTheFrameIsComplete) {
  auto w = open(64, 48);
  ASSERT_TRUE(w);
  std::vector<uint8_t> a = testPattern(64, 48, 1);
  std::vector<uint8_t> b = testPattern(64, 48, 2);
  const core::ImageView ia = core::ImageView::Packed(a, 64, 48);
  const core::ImageView ib = core::ImageView::Packed(b, 64, 48);
  ASSERT_FALSE(w->Present(ia));
  // The rect is given by its corners and covers rows 10 to 19. Whole rows are converted: the check
  // of these rows expects b in every column, although the rect spans only columns 5 to 19.
  ASSERT_FALSE(w->PresentRect(ib, core::Rect{5, 10, 20, 20}));
  expectShows(*host, *w, a, 64, 48, layoutOf(24), 0, 10, "above the rect");
  expectShows(*host, *w, b, 64, 48, layoutOf(24), 10, 20, "the rect");
  expectShows(*host, *w, a, 64, 48, layoutOf(24), 20, 48, "below the rect");

  // After a resize the stored frame is incomplete: every row is converted.
  ASSERT_FALSE(w->Resize({64, 40}));
  std::vector<uint8_t> c = testPattern(64, 40, 3);
  ASSERT_FALSE(w->PresentRect(core::ImageView::Packed(c, 64, 40), core::Rect{0, 0, 64, 40}));
  // Back at 64x48, no full frame has been presented since the resize. The rect names just rows 10
  // to 19, yet all 48 rows must show b, or rows that were never converted would be visible.
  ASSERT_FALSE(w->Resize({64, 48}));
  ASSERT_FALSE(w->PresentRect(ib, core::Rect{0, 10, 64, 20}));
  expectShows(*host, *w, b, 64, 48, layoutOf(24), 0, 48, "after resize");
}

TEST_F(NativeWindow, ExposeResendsTheLastFrameWithoutRepainting) {
  auto w = open(200, 100);
  ASSERT_TRUE(w);
  std::vector<uint8_t> rgba = testPattern(200, 100, 5);
  ASSERT_FALSE(w->Present(core::ImageView::Packed(rgba, 200, 100)));
  pump(*w);
  log.events.clear();

  // The host clears the child; the server asks it to repaint.
  xcb_clear_area(host->Conn(), 1, xcb_window_t(w->NativeID()), 0, 0, 0, 0);
  host->Sync();
  // Reading the window before the pump shows that the clear took effect. Otherwise the old pixels
  // could pass the last comparison without any resend.
  const std::vector<uint8_t> cleared = host->GetImage(xcb_window_t(w->NativeID()), 200, 100);
  ASSERT_FALSE(cleared.empty());
  EXPECT_EQ(cleared[0] | cleared[1] | cleared[2], 0) << "the clear did not reach the window";

  pump(*w);
  // Present is called just once in this test, so the pixels compared next have to come from the
  // stored frame.
  EXPECT_EQ(log.kinds(), std::vector<EventKind>{EventExpose});
  expectShows(*host, *w, rgba, 200, 100, layoutOf(24));
}

TEST_F(NativeWindow, AnExposeSeriesResendsOnceAtItsLastEvent) {
  auto w = open(50, 50);
  ASSERT_TRUE(w);
  pump(*w);
  log.events.clear();
  const auto id = xcb_window_t(w->NativeID());
  // The count says how many exposes are still to follow, so the one with 0 ends the series.
  for (uint16_t count : {2, 1, 0}) host->SendExpose(id, count);
  pump(*w);
  EXPECT_EQ(log.kinds(), std::vector<EventKind>{EventExpose});
}

TEST_F(NativeWindow, FollowsAParentThatResizes) {
  auto w = open(300, 200);
  ASSERT_TRUE(w);
  host->Resize(parent, 700, 500);
  pump(*w);
  EXPECT_TRUE(w->Alive());
  EXPECT_EQ(w->Size(), (Size{300, 200})) << "the child keeps its size until told";
  ASSERT_FALSE(w->Resize({700, 500}));
  EXPECT_EQ(w->Size(), (Size{700, 500}));
  std::vector<uint8_t> rgba = testPattern(700, 500, 11);
  ASSERT_FALSE(w->Present(core::ImageView::Packed(rgba, 700, 500)));
  expectShows(*host, *w, rgba, 700, 500, layoutOf(24));
  // Size() above is the window's own record; this asks the server whether the resize really
  // happened there.
  auto* g = xcb_get_geometry_reply(host->Conn(), xcb_get_geometry(host->Conn(), xcb_window_t(w->NativeID())), nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->width, 700);
  EXPECT_EQ(g->height, 500);
  free(g);
  EXPECT_TRUE(w->Resize({0, 5}).Is(ErrInvalidSize));
}

TEST_F(NativeWindow, ButtonsAndWheelStepsBecomeTheirEvents) {
  auto w = open(100, 100);
  ASSERT_TRUE(w);
  pump(*w);
  const auto id = xcb_window_t(w->NativeID());
  struct Case {
    uint8_t button;
    bool press;
    EventKind kind;  // EventNone: nothing delivered
    Button mapped;
    double wheelX, wheelY;
  };
  // X reports wheel steps as buttons: 4 and 5 are up and down, 6 and 7 left and right, with up and
  // right positive. The press carries the step, and the releases of 4 and 5 deliver nothing, or a
  // notch would count twice. Button 10 has no mapping but is still delivered, as ButtonNone.
  const Case cases[] = {
      {1, true, EventButtonDown, ButtonLeft, 0, 0},     {1, false, EventButtonUp, ButtonLeft, 0, 0},
      {2, true, EventButtonDown, ButtonMiddle, 0, 0},   {3, false, EventButtonUp, ButtonRight, 0, 0},
      {8, true, EventButtonDown, ButtonBack, 0, 0},     {9, true, EventButtonDown, ButtonForward, 0, 0},
      {10, true, EventButtonDown, ButtonNone, 0, 0},    {4, true, EventWheel, ButtonNone, 0, 1},
      {5, true, EventWheel, ButtonNone, 0, -1},         {6, true, EventWheel, ButtonNone, -1, 0},
      {7, true, EventWheel, ButtonNone, 1, 0},          {4, false, EventNone, ButtonNone, 0, 0},
      {5, false, EventNone, ButtonNone, 0, 0},
  };
  for (const Case& c : cases) {
    log.events.clear();
    // The state is made up and the same for each row, so the buttons it names need not match the
    // one being pressed.
    host->SendButton(id, c.press, c.button, 12, 34, uint16_t(XCB_MOD_MASK_SHIFT) | uint16_t(XCB_BUTTON_MASK_1) | uint16_t(XCB_BUTTON_MASK_3));
    pump(*w);
    const std::string what = "button " + std::to_string(c.button) + (c.press ? " press" : " release");
    if (c.kind == EventNone) {
      EXPECT_TRUE(log.events.empty()) << what;
      continue;
    }
    ASSERT_EQ(log.events.size(), 1u) << what;
    const Event& e = log.events[0];
    EXPECT_EQ(e.Kind, c.kind) << what;
    EXPECT_EQ(e.Button, c.mapped) << what;
    EXPECT_EQ(e.WheelX, c.wheelX) << what;
    EXPECT_EQ(e.WheelY, c.wheelY) << what;
    EXPECT_EQ(e.X, 12) << what;
    EXPECT_EQ(e.Y, 34) << what;
    EXPECT_EQ(e.Clicks, 1) << what;
    // This comes from the state field alone: a press of the middle button still reports left and
    // right.
    EXPECT_EQ(e.Buttons, (1 << ButtonLeft) | (1 << ButtonRight)) << what;
    EXPECT_EQ(e.Mods, ModShift) << what;
    EXPECT_FALSE(e.Precise);
  }
}

TEST_F(NativeWindow, RealPointerInputArrivesInWindowPixels) {
  // The server sends an enter event only when the pointer crosses into the window, so it has to
  // start outside.
  host->FakeMotion(900, 650);  // outside the editor
  auto w = open(200, 150);
  ASSERT_TRUE(w);
  pump(*w);
  log.events.clear();
  host->FakeMotion(30, 40);
  host->FakeButton(1, true);
  host->FakeButton(1, false);
  host->FakeButton(5, true);
  host->FakeButton(5, false);
  host->FakeMotion(900, 650);
  pump(*w);
  const std::vector<EventKind> want{EventEnter, EventMotion, EventButtonDown, EventButtonUp, EventWheel, EventLeave};
  ASSERT_EQ(log.kinds(), want);
  // Stops before the leave event, which happens at another position.
  for (size_t i = 0; i + 1 < want.size(); ++i) {
    EXPECT_EQ(log.events[i].X, 30) << i;
    EXPECT_EQ(log.events[i].Y, 40) << i;
  }
  EXPECT_EQ(log.events[2].Buttons, 0) << "the state before the press";
  EXPECT_EQ(log.events[3].Buttons, 1 << ButtonLeft) << "the state before the release";
  EXPECT_EQ(log.events[4].WheelY, -1);
}

TEST_F(NativeWindow, MotionAndCrossingCarryPositionButtonsAndModifiers) {
  auto w = open(100, 100);
  ASSERT_TRUE(w);
  pump(*w);
  log.events.clear();
  const auto id = xcb_window_t(w->NativeID());
  // Mod1 should arrive as Alt, Mod4 as Super and Lock as Caps Lock. Buttons and modifiers share
  // this one field and must be split apart.
  const uint16_t state = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4 | XCB_MOD_MASK_LOCK | uint16_t(XCB_BUTTON_MASK_2);
  xcb_motion_notify_event_t m;
  std::memset(&m, 0, sizeof m);
  m.response_type = XCB_MOTION_NOTIFY;
  m.event = id;
  m.event_x = 40;
  m.event_y = 41;
  m.state = state;
  host->SendEvent(id, m, XCB_EVENT_MASK_POINTER_MOTION);
  for (uint8_t type : {uint8_t(XCB_ENTER_NOTIFY), uint8_t(XCB_LEAVE_NOTIFY)}) {
    // xcb uses one struct for enter and leave; the response type tells them apart.
    xcb_enter_notify_event_t c;
    std::memset(&c, 0, sizeof c);
    c.response_type = type;
    c.event = id;
    c.event_x = 40;
    c.event_y = 41;
    c.state = state;
    c.mode = XCB_NOTIFY_MODE_GRAB;  // every mode counts
    // A sent event goes to clients that selected something in this mask, so it must match the
    // event's type to reach the window.
    host->SendEvent(id, c, type == XCB_ENTER_NOTIFY ? XCB_EVENT_MASK_ENTER_WINDOW : XCB_EVENT_MASK_LEAVE_WINDOW);
  }
  pump(*w);
  ASSERT_EQ(log.kinds(), (std::vector<EventKind>{EventMotion, EventEnter, EventLeave}));
  for (const Event& e : log.events) {
    EXPECT_EQ(e.X, 40);
    EXPECT_EQ(e.Y, 41);
    EXPECT_EQ(e.Buttons, 1 << ButtonMiddle);
    EXPECT_EQ(e.Mods, ModControl | ModAlt | ModSuper | ModCapsLock);
    EXPECT_EQ(e.Clicks, 0);
  }
}

TEST_F(NativeWindow, FocusEventsFollowModeAndDetail) {
  struct Case {
    bool in;
    uint8_t mode, detail;
    bool wanted;  // delivered to a window with input
    bool pointerOnly;  // delivered to a window without input
  };
  // Detail inferior means the focus moved between the window and one of its own descendants, so
  // nothing is reported. The rows with a grab-related mode expect nothing for either kind of
  // window. A window without input gets no focus-in, but it is told of a normal loss, even one
  // with detail pointer.
  const Case cases[] = {
      {true, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_NONLINEAR, true, false},
      {true, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_ANCESTOR, true, false},
      {true, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_INFERIOR, false, false},
      {true, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_POINTER, false, false},
      {true, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_NONLINEAR, false, false},
      {false, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_NONLINEAR, true, true},
      {false, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_INFERIOR, false, false},
      {false, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_POINTER, false, true},
      {false, XCB_NOTIFY_MODE_UNGRAB, XCB_NOTIFY_DETAIL_NONLINEAR, false, false},
      {false, XCB_NOTIFY_MODE_WHILE_GRABBED, XCB_NOTIFY_DETAIL_ANCESTOR, false, false},
  };
  for (InputMask input : {InputMask(InputKeyboard | InputFocus), InputMask(0)}) {
    auto w = open(50, 50, input);
    ASSERT_TRUE(w);
    pump(*w);
    for (const Case& c : cases) {
      log.events.clear();
      host->SendFocus(xcb_window_t(w->NativeID()), c.in, c.mode, c.detail);
      pump(*w);
      const bool want = input ? c.wanted : c.pointerOnly;
      const std::string what = std::string(c.in ? "in" : "out") + " mode " + std::to_string(c.mode) + " detail " +
                               std::to_string(c.detail) + " input " + std::to_string(input);
      if (want) {
        EXPECT_EQ(log.kinds(), std::vector<EventKind>{c.in ? EventFocusIn : EventFocusOut}) << what;
      } else {
        EXPECT_TRUE(log.events.empty()) << what;
      }
    }
    w->Close();
  }
}

TEST_F(NativeWindow, XembedMessagesFocusAndTheEmbedder) {
  auto w = open(50, 50);
  ASSERT_TRUE(w);
  const auto id = xcb_window_t(w->NativeID());
  const xcb_atom_t xembed = host->Atom("_XEMBED");
  const xcb_window_t embedder = host->CreateWindow(10, 10);
  pump(*w);

  struct Case {
    uint32_t opcode;
    std::vector<EventKind> want;
  };
  const Case cases[] = {
      {0, {}},  // embedded-notify
      {1, {}},  // window-activate: ignored
      {2, {EventFocusOut}},
      {4, {EventFocusIn}},
      {5, {EventFocusOut}},
      {6, {}},
  };
  // Opcode 0 runs first and names the embedder, which the Focus call below relies on. Opcode 2
  // runs before opcode 4, so a loss is reported even when no gain came before it.
  for (const Case& c : cases) {
    log.events.clear();
    host->SendClientMessage(id, xembed, {0, c.opcode, 0, embedder, 0});
    pump(*w);
    EXPECT_EQ(log.kinds(), c.want) << "opcode " << c.opcode;
  }
  // A message of another type is not XEMBED.
  log.events.clear();
  // This has 4 in the same word as the focus-in message above, so only the message type tells the
  // two apart.
  host->SendClientMessage(id, host->Atom("WM_PROTOCOLS"), {0, 4, 0, 0, 0});
  pump(*w);
  EXPECT_TRUE(log.events.empty());

  // With the embedder known, Focus asks it for focus.
  w->Focus();
  // An event sent by a client has the top bit of its type set, and 0x7F removes it.
  auto msg = host->WaitEvent([&](xcb_generic_event_t* e) { return (e->response_type & 0x7F) == XCB_CLIENT_MESSAGE; });
  ASSERT_TRUE(msg);
  const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(msg.get());
  EXPECT_EQ(cm->window, embedder);
  EXPECT_EQ(cm->type, xembed);
  EXPECT_EQ(cm->format, 32);
  EXPECT_EQ(cm->data.data32[1], 3u);  // request-focus
}

TEST_F(NativeWindow, FocusWithoutAnEmbedderTakesTheInputFocus) {
  auto w = open(50, 50);
  ASSERT_TRUE(w);
  w->Focus();
  // This pump lets the focus request reach the server before the host asks; the one after the
  // check collects the resulting event.
  pump(*w);
  auto* f = xcb_get_input_focus_reply(host->Conn(), xcb_get_input_focus(host->Conn()), nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->focus, xcb_window_t(w->NativeID()));
  free(f);
  pump(*w);
  // Counts one kind instead of comparing the whole log, which was not cleared after opening.
  EXPECT_EQ(log.count(EventFocusIn), 1);
}

TEST_F(NativeWindow, CaptureGrabsThePointerUntilReleased) {
  auto w = open(50, 50);
  ASSERT_TRUE(w);
  auto grabBy = [&](XClient& c) {
    auto* r = xcb_grab_pointer_reply(c.Conn(),
                                     xcb_grab_pointer(c.Conn(), 0, c.Root(), 0, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                     nullptr);
    const uint8_t status = r ? r->status : 255;
    free(r);
    // A probe that succeeds gives the grab back, so that it does not stand in the way of the next
    // step.
    if (status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_pointer(c.Conn(), XCB_CURRENT_TIME);
    c.Sync();
    return status;
  };
  ASSERT_TRUE(w->Capture());
  EXPECT_EQ(grabBy(*host), XCB_GRAB_STATUS_ALREADY_GRABBED);
  w->ReleaseCapture();
  // The release has to reach the server before the host tries again on its own connection.
  pump(*w);
  EXPECT_EQ(grabBy(*host), XCB_GRAB_STATUS_SUCCESS);

  // Another client's grab makes the capture fail.
  xcb_grab_pointer(host->Conn(), 0, host->Root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                   XCB_CURRENT_TIME);
  // The host's grab must be in force before the window asks for its own.
  host->Sync();
  EXPECT_FALSE(w->Capture());
  xcb_ungrab_pointer(host->Conn(), XCB_CURRENT_TIME);
  host->Sync();
}

TEST_F(NativeWindow, PressesTheCaptureCatchesArriveInsideAndAreDroppedOutside) {
  auto w = open(200, 150);
  ASSERT_TRUE(w);
  pump(*w);
  host->FakeMotion(30, 40);
  host->FakeButton(1, true);
  pump(*w);
  ASSERT_TRUE(w->Capture());  // the press starts a drag
  log.events.clear();
  // Everything up to the next pump happens while the grab lasts: the drag
  // ends, then a click and a wheel notch inside, then both outside.
  host->FakeMotion(30, 20);
  // The drag's button goes up here, but the grab lasts until ReleaseCapture, so the window keeps
  // getting input wherever the pointer is.
  host->FakeButton(1, false);
  host->FakeButton(3, true);
  host->FakeButton(3, false);
  host->FakeButton(4, true);
  host->FakeButton(4, false);
  host->FakeMotion(500, 400);  // over the host's window
  host->FakeButton(1, true);
  host->FakeButton(1, false);
  host->FakeButton(5, true);
  host->FakeButton(5, false);
  pump(*w);
  w->ReleaseCapture();
  // The first five events come from inside: the motion, the left release, the right click and the
  // wheel notch. Of what happened outside, the motion, the press and the notch are missing, and
  // only the release of button 1 is left as the sixth.
  const std::vector<EventKind> want{EventMotion, EventButtonUp, EventButtonDown, EventButtonUp, EventWheel, EventButtonUp};
  ASSERT_EQ(log.kinds(), want);
  const Event& click = log.events[2];
  EXPECT_EQ(click.Button, ButtonRight);
  EXPECT_EQ(click.X, 30);
  EXPECT_EQ(click.Y, 20);
  EXPECT_EQ(log.events[4].WheelY, 1);
  EXPECT_EQ(log.events[5].X, 500) << "a release outside still ends what its press began";
}

TEST_F(NativeWindow, UnmappingTheChildIsAFocusLoss) {
  auto w = open(50, 50);
  ASSERT_TRUE(w);
  pump(*w);
  log.events.clear();
  // The host unmaps the window without telling it. The loss is reported although this test never
  // gave the window the focus.
  xcb_unmap_window(host->Conn(), xcb_window_t(w->NativeID()));
  host->Sync();
  pump(*w);
  EXPECT_EQ(log.kinds(), std::vector<EventKind>{EventFocusOut});
}

TEST_F(NativeWindow, AClosedWindowAnswersEveryOperationAsClosed) {
  auto w = open(80, 60);
  ASSERT_TRUE(w);
  // Kept for the last check, because NativeID is 0 once the window is closed.
  const auto id = xcb_window_t(w->NativeID());
  w->Close();
  // Closing twice is allowed, and the second call changes nothing.
  w->Close();
  std::vector<uint8_t> rgba = testPattern(80, 60);
  EXPECT_TRUE(w->Closed());
  EXPECT_FALSE(w->Alive());
  EXPECT_EQ(w->Size(), (Size{}));
  EXPECT_EQ(w->BackingSize(), (Size{}));
  EXPECT_TRUE(w->Present(core::ImageView::Packed(rgba, 80, 60)).Is(ErrClosed));
  EXPECT_TRUE(w->Resize({10, 10}).Is(ErrClosed));
  EXPECT_TRUE(w->SetClipboardText("x").Is(ErrClosed));
  EXPECT_TRUE(w->OpenPopup(PopupOptions{}).Err().Is(ErrClosed));
  EXPECT_EQ(w->Pump(256), 0);
  EXPECT_FALSE(w->Capture());
  EXPECT_EQ(w->NativeID(), 0u);
  // These three have no result to check; they only have to return without delivering an event.
  w->RequestClipboardText();
  w->Focus();
  w->ReleaseCapture();
  // No pump ran before the close, so an entry here would come from Close or from a call on the
  // closed window.
  EXPECT_TRUE(log.events.empty());
  const std::vector<xcb_window_t> kids = host->Children(parent);
  EXPECT_EQ(std::find(kids.begin(), kids.end(), id), kids.end()) << "the X window is destroyed";
  EXPECT_EQ(std::string(ErrClosed.text), "native: window closed");
}

}  // namespace
}  // namespace pelmor::native
