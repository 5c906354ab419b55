// The kit's view on a real X server: attachment, sizes and scale, events in
// logical units, painting and presenting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/editorkit/kit_fixture.h"
#include "vst3/error_codes.h"

namespace pelmor::editorkit {
namespace {

using namespace std::chrono_literals;

// The content paints the bytes 20 A0 E0 in R, G, B order. The server's pixel has blue in the low
// byte, so pixelAt reads 0x20A0E0, while firstPixels, taken from the frame, has red in the low
// byte and reads 0xFFE0A020.
constexpr uint32_t kBlue = 0x20A0E0;  // the content's colour as the server stores it

EditorSize Geometry(testing::XClient& c, xcb_window_t w) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c.Conn(), xcb_get_geometry(c.Conn(), w), nullptr);
  if (g == nullptr) return {};
  const EditorSize s{g->width, g->height};
  // XCB hands out replies from malloc, and the caller frees them.
  free(g);
  return s;
}

// Casting to a reference throws when the view lacks the interface, so a test fails there instead
// of using a null pointer.
plugin::EditorInput& Input(plugin::EditorView& v) { return dynamic_cast<plugin::EditorInput&>(v); }
plugin::ScalableEditor& Scalable(plugin::EditorView& v) { return dynamic_cast<plugin::ScalableEditor&>(v); }

class EditorKit : public KitTest {};

TEST_F(EditorKit, AttachOpensTheWindowStartsTheTimerAndPresentsTheFirstFrame) {
  make({300, 200});
  EXPECT_EQ(v->InitialSize(), (EditorSize{300, 200}));
  ASSERT_FALSE(attach());
  // The first paint belongs to Attach itself: no tick has run yet.
  EXPECT_EQ(log, (Log{"StartTimer", "Attached", "Paint"}));
  EXPECT_EQ(runtime.interval, 16ms) << "the default tick";
  const std::vector<xcb_window_t> kids = children();
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(Geometry(*host, kids[0]), (EditorSize{300, 200}));
  // The bottom right pixel shows that the frame covers the whole 300 x 200 window.
  EXPECT_EQ(pixelAt(kids[0], 299, 199), kBlue);
  EXPECT_EQ(content->paintScales.back(), (std::pair<double, double>{1, 1}));
  ASSERT_NE(full->kit, nullptr);
  EXPECT_EQ(full->kit->Window()->NativeID(), kids[0]);
}

TEST_F(EditorKit, InvalidAttachmentsOpenNothing) {
  struct Case {
    const char* what;
    Options options;
    std::string platform;
    bool zeroParent;
    bool twice;
    bool supported;  // SupportsPlatform's answer
    bool valid;      // the attachment is made
  };
  Options onlyOther = PanelOptions();
  onlyOther.Platforms = {"HWND"};
  Options listed = PanelOptions();
  listed.Platforms = {"HWND", "X11EmbedWindowID"};
  const Case cases[] = {
      {"another platform", PanelOptions(), "HWND", false, false, false, false},
      {"a platform outside the list", onlyOther, "X11EmbedWindowID", false, false, false, false},
      {"a zero parent", PanelOptions(), "X11EmbedWindowID", true, false, true, false},
      {"an attached view", PanelOptions(), "X11EmbedWindowID", false, true, true, false},
      {"a listed platform", listed, "X11EmbedWindowID", false, false, true, true},
  };
  for (const Case& c : cases) {
    make({100, 80}, c.options);
    if (c.twice) {
      ASSERT_FALSE(attach()) << c.what;
    }
    // Cleared after the optional first attach, so an empty log below means that the refused one
    // asked for no timer and called no content.
    log.clear();
    // Counted rather than taken as zero, because the view attached twice already has a window that
    // must survive the refusal.
    const size_t before = children().size();
    EXPECT_EQ(v->SupportsPlatform(c.platform), c.supported) << c.what;
    const core::Error err = v->Attach(c.platform, c.zeroParent ? 0 : parent);
    if (c.valid) {
      EXPECT_FALSE(err) << c.what;
      continue;
    }
    EXPECT_TRUE(err.Is(ErrInvalidAttachment)) << c.what << ": " << err.String();
    EXPECT_EQ(err.String(), "editorkit: invalid attachment");
    EXPECT_EQ(children().size(), before) << c.what;
    EXPECT_TRUE(log.empty()) << c.what;
    // Destroys the view here so that the window of an attached one is gone before the next case
    // counts.
    v.reset();
  }
}

TEST_F(EditorKit, AFixedSizeViewAcceptsOnlyItsTarget) {
  make({400, 300});
  struct Case {
    EditorSize size;
    // Null stands for an accepted size.
    const core::ErrorKind* want;
  };
  // Sizes that are not positive differ from the target too, yet must report ErrInvalidSize, so
  // that check comes before the fixed-size one.
  const Case cases[] = {{{400, 300}, nullptr},
                        {{401, 300}, &ErrFixedSize},
                        {{400, 299}, &ErrFixedSize},
                        {{0, 300}, &ErrInvalidSize},
                        {{400, -1}, &ErrInvalidSize},
                        {{0, 0}, &ErrInvalidSize}};
  // The same answers are expected before and after attachment.
  for (bool attached : {false, true}) {
    if (attached) {
      ASSERT_FALSE(attach());
    }
    for (const Case& c : cases) {
      const core::Error err = v->Resize(c.size);
      if (c.want == nullptr) {
        EXPECT_FALSE(err) << err.String();
      } else {
        EXPECT_TRUE(err.Is(*c.want)) << c.size.Width << "x" << c.size.Height << ": " << err.String();
      }
    }
  }
  EXPECT_EQ(v->InitialSize(), (EditorSize{400, 300}));
}

TEST_F(EditorKit, AResizableViewFollowsTheHostWithinItsConstraint) {
  Options o = PanelOptions();
  // For {900, 1} the height becomes 1 / 2 = 0 in integers, and the view must raise it to 1.
  o.Constrain = [](EditorSize s) { return EditorSize{std::min(s.Width, 500), s.Height / 2}; };
  make({400, 300}, o);
  auto* r = dynamic_cast<plugin::ResizableEditor*>(v.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ConstrainSize({900, 100}), (EditorSize{500, 50}));
  EXPECT_EQ(r->ConstrainSize({900, 1}), (EditorSize{500, 1})) << "at least 1 x 1";
  ASSERT_FALSE(attach());
  // Resize takes the host's size as it is: 640 is wider than the 500 that ConstrainSize would
  // offer. The content's logical size stays 400 x 300, so the scales become 640 / 400 = 1.6 and
  // 360 / 300 = 1.2, each axis on its own.
  ASSERT_FALSE(v->Resize({640, 360}));
  EXPECT_EQ(v->InitialSize(), (EditorSize{640, 360}));
  EXPECT_EQ(Geometry(*host, children()[0]), (EditorSize{640, 360}));
  EXPECT_EQ(content->paintSizes.back(), (std::pair<int32_t, int32_t>{640, 360}));
  EXPECT_EQ(content->paintScales.back(), (std::pair<double, double>{1.6, 1.2}));

  make({400, 300}, PanelOptions());
  EXPECT_EQ(dynamic_cast<plugin::ResizableEditor*>(v.get()), nullptr) << "no Constrain: a fixed size";
}

TEST_F(EditorKit, ScalingSetsTheTargetAndAsksTheHostWhileAttached) {
  make({400, 300});
  // Before attachment the factor changes just the target, 400 x 300 times 2; there is no window to
  // resize and no request to make.
  ASSERT_FALSE(Scalable(*v).SetScaleFactor(2));
  EXPECT_EQ(v->InitialSize(), (EditorSize{800, 600}));
  EXPECT_TRUE(runtime.resizes.empty()) << "no request before attachment";
  // The fake host confirms the request by calling Resize from inside it, so window and scale are
  // already right when attach returns.
  ASSERT_FALSE(attach());
  EXPECT_EQ(runtime.resizes, (std::vector<EditorSize>{{800, 600}})) << "Attach asks for the target";
  EXPECT_EQ(Geometry(*host, children()[0]), (EditorSize{800, 600}));
  EXPECT_EQ(content->paintScales.back(), (std::pair<double, double>{2, 2}));

  // While attached, the request and its confirmation both happen inside SetScaleFactor, so no tick
  // is needed before the checks.
  ASSERT_FALSE(Scalable(*v).SetScaleFactor(1));
  EXPECT_EQ(runtime.resizes.back(), (EditorSize{400, 300}));
  EXPECT_EQ(Geometry(*host, children()[0]), (EditorSize{400, 300}));

  // NaN compares false with both limits, so it has to be refused as well as the values on either
  // side of 0.5 to 8.
  for (float bad : {0.4f, 8.5f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(Scalable(*v).SetScaleFactor(bad).Is(ErrScaleOutOfRange)) << bad;
  }
  EXPECT_FALSE(Scalable(*v).SetScaleFactor(0.5f)) << "the range is inclusive";
  EXPECT_FALSE(Scalable(*v).SetScaleFactor(8));

  // Default options do not allow scaling. Factor 1 changes nothing and is still accepted; another
  // factor is refused and leaves the size alone.
  Options fixed;
  make({400, 300}, fixed);
  EXPECT_FALSE(Scalable(*v).SetScaleFactor(1));
  EXPECT_EQ(Scalable(*v).SetScaleFactor(1.5f).String(), "editorkit: content scaling not supported");
  EXPECT_EQ(v->InitialSize(), (EditorSize{400, 300}));
}

TEST_F(EditorKit, ScaledTargetsRoundHalvesAwayFromZero) {
  make({301, 201});
  // 301 * 1.5 = 451.5 becomes 452 and 201 * 1.5 = 301.5 becomes 302; cutting off the fraction
  // would give 451 x 301.
  ASSERT_FALSE(Scalable(*v).SetScaleFactor(1.5f));
  EXPECT_EQ(v->InitialSize(), (EditorSize{452, 302}));
}

TEST_F(EditorKit, ARefusedScaleRequestRestoresTargetAndScale) {
  make({400, 300});
  ASSERT_FALSE(attach());
  runtime.resizeError = vst3::ErrNotImplemented;
  const core::Error err = Scalable(*v).SetScaleFactor(2);
  EXPECT_TRUE(err.Is(vst3::ErrNotImplemented));
  EXPECT_EQ(v->InitialSize(), (EditorSize{400, 300}));
  // The refused target, 800 x 600, would be accepted here if the failed call had left it in place.
  EXPECT_TRUE(v->Resize({800, 600}).Is(ErrFixedSize)) << "the old target stands";
}

TEST_F(EditorKit, ARefusedResizeAtAttachKeepsTheCurrentSize) {
  make({400, 300});
  ASSERT_FALSE(Scalable(*v).SetScaleFactor(2));
  // The refusal does not fail the attachment: the view gives up the 800 x 600 target and opens at
  // 400 x 300.
  runtime.resizeError = vst3::ErrNotImplemented;
  ASSERT_FALSE(attach());
  EXPECT_EQ(v->InitialSize(), (EditorSize{400, 300}));
  EXPECT_EQ(Geometry(*host, children()[0]), (EditorSize{400, 300}));
}

TEST_F(EditorKit, PointerEventsReachTheContentInLogicalUnits) {
  make({400, 200});
  ASSERT_FALSE(Scalable(*v).SetScaleFactor(1.5f));
  ASSERT_FALSE(attach());
  const xcb_window_t child = children()[0];
  ASSERT_EQ(Geometry(*host, child), (EditorSize{600, 300}));
  // The press is sent in window pixels, so (300, 150) at scale 1.5 must arrive as (200, 100).
  host->SendButton(child, true, 1, 300, 150);
  // The server must have handled the event before the tick looks for it on the view's connection.
  host->Sync();
  ASSERT_TRUE(runtime.Tick());
  ASSERT_FALSE(content->events.empty());
  // This refers into the vector, and OnWheel below appends to it, which may move the elements, so
  // press must not be read after that call.
  const Event& press = content->events.back();
  EXPECT_EQ(press.Kind, EventButtonDown);
  EXPECT_EQ(press.Button, ButtonLeft);
  EXPECT_EQ(press.X, 200);
  EXPECT_EQ(press.Y, 100);

  EXPECT_TRUE(Input(*v).OnWheel(2.5f));
  const Event& wheel = content->events.back();
  EXPECT_EQ(wheel.Kind, EventWheel);
  EXPECT_EQ(wheel.WheelY, 2.5);
  EXPECT_EQ(wheel.WheelX, 0);
  EXPECT_EQ(wheel.X, 200) << "at the last pointer position";
  EXPECT_EQ(wheel.Y, 100);
  // The wheel call returns the content's own answer, so a refusal must reach the host as false.
  content->answer = false;
  EXPECT_FALSE(Input(*v).OnWheel(1));
}

TEST_F(EditorKit, APopUpIsPlacedFedAndPaintedInLogicalUnitsAtTheViewsScale) {
  make({400, 200});
  ASSERT_FALSE(Scalable(*v).SetScaleFactor(1.5f));
  ASSERT_FALSE(attach());
  const xcb_window_t child = children()[0];
  std::vector<Event> events;
  PopupOptions o;
  o.X = 10;
  o.Y = 20;
  o.Width = 41.5;
  o.Height = 30;
  o.Handler = [&events](const Event& e) {
    events.push_back(e);
    return true;
  };
  core::Result<std::unique_ptr<Popup>> opened = full->kit->OpenPopup(std::move(o));
  ASSERT_TRUE(opened) << opened.Err().Text();
  std::unique_ptr<Popup> popup = std::move(opened).Value();
  std::vector<xcb_window_t> tops;
  // The pop-up is a child of the root window, not of the view, so it is found as the top-level
  // window that is not the parent.
  for (xcb_window_t w : host->Children(host->Root())) {
    if (w != parent) tops.push_back(w);
  }
  ASSERT_EQ(tops.size(), 1u);
  // 41.5 * 1.5 = 62.25 is rounded up to 63, and 30 * 1.5 is exactly 45.
  EXPECT_EQ(Geometry(*host, tops[0]), (EditorSize{63, 45})) << "41.5 × 30 units at 1.5, rounded up";
  const auto [childX, childY] = host->RootPosition(child);
  // The offset (10, 20) is counted from the view's corner and scaled: 10 * 1.5 = 15 and 20 * 1.5 =
  // 30.
  EXPECT_EQ(host->RootPosition(tops[0]), (std::pair<int, int>{childX + 15, childY + 30}));

  Frame seen;
  popup->Present([&seen](Frame& f) {
    seen.Logical = f.Logical;
    seen.ScaleX = f.ScaleX;
    seen.ScaleY = f.ScaleY;
    seen.RGBA.Width = f.RGBA.Width;
    seen.RGBA.Height = f.RGBA.Height;
    for (size_t i = 0; i < f.RGBA.Pix.size(); i += 4) {
      f.RGBA.Pix[i] = 0xE0, f.RGBA.Pix[i + 1] = 0xA0, f.RGBA.Pix[i + 2] = 0x20, f.RGBA.Pix[i + 3] = 0xFF;
    }
  });
  // Logical holds whole numbers, so 41.5 shows as 42, while the scales are taken from the exact
  // width: 63 / 41.5, about 1.518, makes painting reach the last pixel column.
  EXPECT_EQ(seen.Logical, (EditorSize{42, 30}));
  EXPECT_EQ(seen.ScaleX, 63 / 41.5);
  EXPECT_EQ(seen.ScaleY, 45 / 30.0);
  EXPECT_EQ(seen.RGBA.Width, 63);
  EXPECT_EQ(seen.RGBA.Height, 45);
  host->Sync();
  EXPECT_EQ(pixelAt(tops[0], 62, 44), 0xE0A020u);

  // Pointer positions use the view's scale, not the frame's: 30 / 1.5 = 20 exactly, where 63 /
  // 41.5 would give about 19.8.
  host->SendButton(tops[0], true, 1, 30, 15);
  host->Sync();
  ASSERT_TRUE(runtime.Tick());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().Kind, EventButtonDown);
  EXPECT_EQ(events.back().X, 20);
  EXPECT_EQ(events.back().Y, 10);

  popup->Close();
  EXPECT_TRUE(popup->Closed());
  v->Remove();
  // The kit object can still be called after Remove; it answers with an error because the window
  // is gone.
  EXPECT_TRUE(full->kit->OpenPopup({}).Err().Is(native::ErrClosed)) << "no pop-up without a window";
}

TEST_F(EditorKit, FocusLossEndsTheOpenGestureAndTheGrabBeforeTheContentHearsOfIt) {
  make({200, 100});
  ASSERT_FALSE(attach());
  drag.Params = runtime.params;
  full->kit->Track(&drag);
  // Tracking the same drag twice must not end it twice, which the single EndEdit in the log below
  // shows.
  full->kit->Track(&drag);
  ASSERT_FALSE(drag.Begin(1, 0, 0));
  ASSERT_TRUE(full->kit->Capture());
  // Probes from the test's own connection: the server refuses a grab while another client holds
  // the pointer. A grab that succeeds is released at once, so the probe leaves nothing behind.
  auto grab = [&] {
    auto c = xcb_grab_pointer(host->Conn(), 0, parent, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                              XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(host->Conn(), c, nullptr);
    const bool ok = r != nullptr && r->status == XCB_GRAB_STATUS_SUCCESS;
    free(r);
    if (ok) xcb_ungrab_pointer(host->Conn(), XCB_CURRENT_TIME);
    host->Sync();
    return ok;
  };
  EXPECT_FALSE(grab()) << "the view holds the pointer";
  log.clear();
  // The host reports the focus loss directly, so gesture, grab and content are all dealt with
  // inside this call, without a tick.
  Input(*v).OnFocus(false);
  EXPECT_EQ(log, (Log{"EndEdit 1", "Event 11"})) << "one EndEdit, then the content";
  EXPECT_FALSE(drag.Active());
  ASSERT_TRUE(full->kit->Window()->Alive());  // a round trip: the server has seen the ungrab
  EXPECT_TRUE(grab()) << "the grab is released";
  Input(*v).OnFocus(true);
  EXPECT_EQ(log.back(), "Event 10");
}

TEST_F(EditorKit, RemovalEndsTrackedGesturesAndTheContentSeesItDetached) {
  make({200, 100});
  ASSERT_FALSE(attach());
  drag.Params = runtime.params;
  full->kit->Track(&drag);
  ASSERT_FALSE(drag.Begin(2, 0, 0));
  log.clear();
  v->Remove();
  // The timer stops first, then the open edit is closed while the parameters can still be told,
  // and the content hears of it last.
  EXPECT_EQ(log, (Log{"StopTimer", "EndEdit 2", "Detached"}));
  EXPECT_TRUE(children().empty());
  EXPECT_FALSE(full->kit->Window());
  EXPECT_FALSE(full->kit->Capture());
  v->Remove();
  EXPECT_EQ(full->detached, 1) << "a second Remove does nothing";
}

TEST_F(EditorKit, AReattachedViewHasANewWindowTimerAndFrame) {
  make({120, 90});
  ASSERT_FALSE(attach());
  v->Remove();
  // A new colour tells the second attachment's frame from the first one's.
  content->color[0] = 0xF0;
  ASSERT_FALSE(attach());
  ASSERT_EQ(children().size(), 1u);
  EXPECT_EQ(runtime.timersStarted, 2);
  EXPECT_EQ(full->attached, 2);
  ASSERT_EQ(content->firstPixels.size(), 2u);
  // This value is read before the content paints; a buffer kept from the first attachment would
  // show 0xFFE0A020 instead.
  EXPECT_EQ(content->firstPixels[1], 0u) << "a fresh buffer starts transparent black";
  EXPECT_EQ(pixelAt(children()[0], 5, 5), 0xF0A0E0u);
}

TEST_F(EditorKit, AnAttachmentTokenLivesUntilTheViewIsRemovedOrAttachedAgain) {
  EXPECT_FALSE(Token().Live()) << "a token of no view";
  make({120, 90});
  Token inAttached;
  // The token is taken inside the callback, so it shows that the new attachment has begun before
  // the content is told of it.
  full->onAttached = [&](Kit& k) { inAttached = k.Attachment(); };
  ASSERT_FALSE(attach());
  const Token first = full->kit->Attachment();
  EXPECT_TRUE(first.Live());
  EXPECT_TRUE(inAttached.Live()) << "Attached sees the new attachment";
  ASSERT_TRUE(runtime.Tick());
  EXPECT_TRUE(first.Live()) << "ticks and events keep it";
  v->Remove();
  EXPECT_FALSE(first.Live());
  // Removal and attachment each start a new period: this token begins at Remove and dies at the
  // next Attach, and the first one stays dead throughout.
  const Token detached = full->kit->Attachment();
  EXPECT_TRUE(detached.Live()) << "the detached view's own";
  ASSERT_FALSE(attach());
  EXPECT_FALSE(first.Live()) << "a new attachment does not revive it";
  EXPECT_FALSE(detached.Live());
  EXPECT_TRUE(full->kit->Attachment().Live());
}

TEST_F(EditorKit, PaintsOnlyWhenDirtyAndReusesTheFrameBuffer) {
  make({160, 120});
  ASSERT_FALSE(attach());
  ASSERT_EQ(content->buffers.size(), 1u);
  // These ticks also take in the window's first expose, which must not make the content paint
  // again.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime.Tick());
  EXPECT_EQ(content->buffers.size(), 1u) << "idle ticks paint nothing";
  EXPECT_EQ(full->ticks, 3);

  // Changing the colour does not mark anything dirty; the paint comes from the Invalidate after
  // it.
  content->color[1] = 0x10;
  full->kit->Invalidate();
  ASSERT_TRUE(runtime.Tick());
  ASSERT_EQ(content->buffers.size(), 2u);
  EXPECT_EQ(content->buffers[1], content->buffers[0]) << "the same buffer while the size stays";
  // The old pixel's bytes 20 A0 E0 FF, read with red in the low byte. Content may therefore rely
  // on its previous picture being there.
  EXPECT_EQ(content->firstPixels[1], 0xFFE0A020u) << "and its old pixels";
  EXPECT_EQ(pixelAt(children()[0], 80, 60), 0x2010E0u);

  // The content's Tick has to run before the dirty check, or this paint would wait for the next
  // tick.
  full->onTick = [](Kit& k) { k.Invalidate(); };
  ASSERT_TRUE(runtime.Tick());
  EXPECT_EQ(content->buffers.size(), 3u) << "a tick's own invalidation paints in the same tick";
}

TEST_F(EditorKit, HostKeysGoToContentThatTakesThem) {
  make({100, 100});
  const EditorKey key{u'q', 0, 1};
  EXPECT_FALSE(Input(*v).OnKey(key, true)) << "detached";
  ASSERT_FALSE(attach());
  EXPECT_TRUE(Input(*v).OnKey(key, true));
  full->answer = false;
  // The key still reaches the content; the false is the content's answer passed back to the host.
  EXPECT_FALSE(Input(*v).OnKey({0, 6, 0}, false));
  EXPECT_EQ(full->keys, (std::vector<EditorKey>{key, {0, 6, 0}}));

  // Plain content has no HostKeys, and full is null from here on.
  make({100, 100}, PanelOptions(), true);
  ASSERT_FALSE(attach());
  EXPECT_FALSE(Input(*v).OnKey(key, true)) << "content without HostKeys";
}

// Content that removes its view from inside one of its calls.
TEST_F(EditorKit, ContentThatRemovesItsViewCausesNoFurtherCalls) {
  enum class Where { Paint, Tick, Event };
  for (Where where : {Where::Paint, Where::Tick, Where::Event}) {
    make({100, 100});
    ASSERT_FALSE(attach());
    const xcb_window_t child = children()[0];
    // Takes the pending expose out of the way, so that the tick under test has just the armed
    // cause to handle.
    ASSERT_TRUE(runtime.Tick());  // the first expose
    bool armed = true;
    // Removes the view once. The flag also shows afterwards that the hook really ran.
    auto removeOnce = [&] {
      if (!armed) return;
      armed = false;
      v->Remove();
    };
    switch (where) {
      case Where::Paint:
        content->onPaint = removeOnce;
        full->kit->Invalidate();
        break;
      case Where::Tick:
        full->onTick = [&](Kit& k) {
          // Marks the view dirty before removing it, so a paint would follow if the tick did not
          // notice the removal.
          k.Invalidate();
          removeOnce();
        };
        break;
      case Where::Event:
        content->onEvent = [&](Kit& k, const Event&) {
          k.Invalidate();
          removeOnce();
        };
        // Two events are queued, and the first one's handler removes the view, so the release must
        // stay undelivered: the log has a single Event 2.
        host->SendButton(child, true, 1, 10, 10);
        host->SendButton(child, false, 1, 10, 10);
        host->Sync();
        break;
    }
    log.clear();
    ASSERT_TRUE(runtime.Tick());
    EXPECT_FALSE(armed);
    EXPECT_FALSE(runtime.Running()) << "the removal stopped the timer";
    // FullContent logs no entry for its own Tick, so that case shows just the removal.
    const Log want = where == Where::Paint ? Log{"Paint", "StopTimer", "Detached"}
                                           : where == Where::Event ? Log{"Event 2", "StopTimer", "Detached"}
                                                                   : Log{"StopTimer", "Detached"};
    EXPECT_EQ(log, want) << int(where) << ": no paint, event or present after the removal";
    EXPECT_TRUE(children().empty());
    // With the timer stopped, the fake host has nothing left to fire.
    EXPECT_FALSE(runtime.Tick());
  }
}

TEST_F(EditorKit, RemovalsInsideAttachAreReported) {
  struct Case {
    const char* what;
    // The table is built before there is a view, so each case sets its hook through the fixture
    // once make has run.
    std::function<void(KitTest&)> arm;
    const core::ErrorKind& want;
  };
  const Case cases[] = {
      {"during timer registration", [](KitTest& t) { t.runtime.duringStart = [&t] { t.v->Remove(); }; },
       ErrRemovedDuringTimer},
      {"by the host's resize", [](KitTest& t) {
         // At scale 1 attach asks for no resize and the hook would not run; factor 2 makes it
         // request 200 x 200.
         ASSERT_FALSE(Scalable(*t.v).SetScaleFactor(2));
         t.runtime.duringResize = [&t] { t.v->Remove(); };
       },
       ErrRemovedDuringAttachment},
      {"in Attached", [](KitTest& t) { t.full->onAttached = [&t](Kit&) { t.v->Remove(); }; },
       ErrRemovedDuringAttachment},
  };
  for (const Case& c : cases) {
    make({100, 100});
    c.arm(*this);
    const core::Error err = attach();
    EXPECT_TRUE(err.Is(c.want)) << c.what << ": " << err.String();
    // In the first case Remove runs before the fake host has stored the tick, so the view must
    // stop the timer once it is handed over.
    EXPECT_FALSE(runtime.Running()) << c.what << ": the timer is stopped";
    EXPECT_TRUE(children().empty()) << c.what;
    // The hooks are cleared before the retry, since they would remove the view again.
    runtime.duringStart = nullptr;
    runtime.duringResize = nullptr;
    full->onAttached = nullptr;
    EXPECT_FALSE(attach()) << c.what << ": attaching again works";
    v.reset();
  }
}

}  // namespace
}  // namespace pelmor::editorkit
