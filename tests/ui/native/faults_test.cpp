// The window survives what the host and the X server do to it.
#include <gtest/gtest.h>

#include "support/xvfb.h"
#include "ui/native/native_fixture.h"
#include "ui/native/window.h"

namespace pelmor::native {
namespace {

class NativeFaults : public NativeTest {};

TEST_F(NativeFaults, TheHostDestroyingTheParentClosesTheWindow) {
  auto w = open(120, 80);
  ASSERT_TRUE(w);
  std::vector<uint8_t> rgba = testPattern(120, 80);
  ASSERT_FALSE(w->Present(core::ImageView::Packed(rgba, 120, 80)));
  pump(*w);
  // Drops the events of opening and showing, so the later check finds only what the loss of the
  // parent caused.
  log.events.clear();

  ::testing::internal::CaptureStderr();
  host->Destroy(parent);
  // Requests to the destroyed window go out before the pump sees why; their
  // errors come back in the event stream and are dropped.
  EXPECT_FALSE(w->Present(core::ImageView::Packed(rgba, 120, 80)));
  w->Focus();
  pump(*w);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log.kinds(), std::vector<EventKind>{EventClose});
  EXPECT_FALSE(w->Alive());
  // The same call succeeded before the pump. Once the pump has seen the parent go, Present and
  // Resize answer ErrParentGone and Capture yields nothing.
  EXPECT_TRUE(w->Present(core::ImageView::Packed(rgba, 120, 80)).Is(ErrParentGone));
  EXPECT_TRUE(w->Resize({10, 10}).Is(ErrParentGone));
  EXPECT_FALSE(w->Capture());

  // The close is reported once: a second pump of the dead window returns 0 and calls no handler.
  log.events.clear();
  EXPECT_EQ(pump(*w), 0);
  EXPECT_TRUE(log.events.empty());
  w->Close();
  EXPECT_TRUE(w->Closed());
}

TEST_F(NativeFaults, TheServerGoingAwayIsNoticedByTheNextPump) {
  std::string why;
  std::unique_ptr<testing::XvfbServer> own = testing::XvfbServer::Start("640x480x24", &why);
  ASSERT_NE(own, nullptr) << why;
  useServer(own.get());
  auto w = open(120, 80);
  ASSERT_TRUE(w);
  pump(*w);
  log.events.clear();
  // The test client goes first, so that only the editor window is left to meet the dead server.
  host.reset();

  own->Kill();
  pump(*w);
  EXPECT_EQ(log.kinds(), std::vector<EventKind>{EventClose});
  EXPECT_FALSE(w->Alive());
  std::vector<uint8_t> rgba = testPattern(120, 80);
  EXPECT_TRUE(w->Present(core::ImageView::Packed(rgba, 120, 80)).Is(ErrParentGone));
  EXPECT_FALSE(w->Capture());
  w->Focus();
  log.events.clear();
  EXPECT_EQ(pump(*w), 0);
  EXPECT_TRUE(log.events.empty());
  w->Close();
}

TEST_F(NativeFaults, AHandlerMayCloseAndDropTheWindowInsidePump) {
  std::shared_ptr<Window> w;
  int calls = 0;
  Options o;
  o.Width = 50;
  o.Height = 50;
  o.Input = InputKeyboard;
  o.Handler = [&](Window& win, const Event&) {
    ++calls;
    win.Close();
    // The handler runs inside Pump, so Pump must keep the window alive by itself until it returns.
    w.reset();  // the last reference
    return true;
  };
  auto r = Window::Open(PlatformX11, parent, o);
  ASSERT_TRUE(r.Ok()) << r.Err().Text();
  w = *r;
  const auto id = xcb_window_t(w->NativeID());
  for (uint16_t count : {0, 0, 0}) host->SendExpose(id, count);
  // The handler sets w to null while Pump runs, so the call goes through a plain pointer. Three
  // exposes are queued, yet after Close the handler must not be called for the other two.
  Window* raw = w.get();
  EXPECT_GE(raw->Pump(256), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w, nullptr);
}

}  // namespace
}  // namespace pelmor::native
