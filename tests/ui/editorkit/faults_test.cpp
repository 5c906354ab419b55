// What the host and the X server may do to an attached view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ui/editorkit/kit_fixture.h"
#include "ui/native/window.h"
#include "vst3/error_codes.h"

namespace pelmor::editorkit {
namespace {

class EditorKitFaults : public KitTest {};

// The log is cleared after a first tick, so what follows holds just the teardown. One tick after
// the parent's death must bring the close event, stop the timer and detach, without the host
// calling Remove.
TEST_F(EditorKitFaults, TheHostDestroyingTheParentDetachesTheView) {
  make({200, 100});
  ASSERT_FALSE(attach());
  ASSERT_TRUE(runtime.Tick());
  log.clear();
  host->Destroy(parent);
  // The replacement parent is made at once because attach, children and TearDown all use this
  // member, and the old id names a dead window.
  parent = host->CreateWindow(400, 300);
  ASSERT_TRUE(runtime.Tick());
  EXPECT_EQ(log, (Log{"Event 13", "StopTimer", "Detached"})) << "the content sees the close, then the view detaches";
  EXPECT_FALSE(runtime.Running());
  EXPECT_FALSE(full->kit->Window());
  // The view has already detached itself, so the host's late Remove must not report Detached a
  // second time.
  v->Remove();
  EXPECT_EQ(full->detached, 1);
  EXPECT_FALSE(v->Resize({200, 100}));
  ASSERT_FALSE(attach()) << "a new parent";
  EXPECT_EQ(children().size(), 1u);
}

TEST_F(EditorKitFaults, EventsAnotherClientForgesLeaveTheEditorAttached) {
  make({200, 100});
  ASSERT_FALSE(attach());
  ASSERT_TRUE(runtime.Tick());
  const xcb_window_t child = children()[0];
  std::unique_ptr<testing::XClient> other = testing::XClient::Connect(server->Display());
  ASSERT_NE(other, nullptr);
  struct Case {
    const char* name;
    uint8_t type;
    size_t windowAt;  // byte offset of the window the event is about; 0: none
    bool structure;   // counts only when the server generates it
  };
  const Case cases[] = {
      {"DestroyNotify", XCB_DESTROY_NOTIFY, 8, true}, {"UnmapNotify", XCB_UNMAP_NOTIFY, 8, true},
      {"KeyPress", XCB_KEY_PRESS, 12, false},         {"KeyRelease", XCB_KEY_RELEASE, 12, false},
      {"ButtonPress", XCB_BUTTON_PRESS, 12, false},   {"ButtonRelease", XCB_BUTTON_RELEASE, 12, false},
      {"MotionNotify", XCB_MOTION_NOTIFY, 12, false}, {"EnterNotify", XCB_ENTER_NOTIFY, 12, false},
      {"LeaveNotify", XCB_LEAVE_NOTIFY, 12, false},   {"FocusIn", XCB_FOCUS_IN, 4, false},
      {"FocusOut", XCB_FOCUS_OUT, 4, false},          {"Expose", XCB_EXPOSE, 4, false},
      {"ConfigureNotify", XCB_CONFIGURE_NOTIFY, 8, false}, {"MappingNotify", XCB_MAPPING_NOTIFY, 0, false},
  };
  for (const Case& c : cases) {
    // A core X event is 32 bytes; the zeroed rest leaves times, coordinates and details at 0.
    struct {
      uint8_t bytes[32];
    } forged{};
    forged.bytes[0] = c.type;
    // MappingNotify names no window and skips this. For offset 8 both copies matter: the event
    // window sits at byte 4 and the window concerned at byte 8.
    if (c.windowAt != 0) {
      std::memcpy(&forged.bytes[4], &child, 4);  // the event window, where the record has one there
      std::memcpy(&forged.bytes[c.windowAt], &child, 4);
    }
    log.clear();
    other->SendEvent(child, forged, 0);  // no mask: to the client that made the window
    // The server must have passed the event on before the tick reads the view's own connection, or
    // the checks below would run too early.
    other->Sync();
    ASSERT_TRUE(runtime.Tick()) << c.name;
    EXPECT_TRUE(runtime.Running()) << c.name;
    ASSERT_TRUE(full->kit->Window()) << c.name;
    EXPECT_TRUE(full->kit->Window()->Alive()) << c.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Event 13"), 0) << c.name;
    // Forged FocusOut may well reach the content as a focus loss, so the absence of Event 11 is
    // demanded just for the destroy and unmap records.
    if (c.structure) {
      EXPECT_EQ(std::count(log.begin(), log.end(), "Event 11"), 0) << c.name << ": no focus loss";
    }
  }
  EXPECT_EQ(full->detached, 0);
  EXPECT_EQ(children(), std::vector<xcb_window_t>{child});
}

// Runs on a server of its own, because killing the fixture's shared one would take later tests
// with it.
TEST_F(EditorKitFaults, TheServerGoingAwayClosesTheEditorAtTheNextTick) {
  std::string why;
  std::unique_ptr<testing::XvfbServer> own = testing::XvfbServer::Start("640x480x24", &why);
  ASSERT_NE(own, nullptr) << why;
  host->Destroy(parent);
  useServer(own.get());
  make({200, 100});
  ASSERT_FALSE(attach());
  ASSERT_TRUE(runtime.Tick());
  // The test's client goes before its server does. With host null, TearDown also skips destroying
  // the parent.
  host.reset();
  parent = 0;
  own->Kill();
  log.clear();
  ASSERT_TRUE(runtime.Tick());
  EXPECT_EQ(log, (Log{"Event 13", "StopTimer", "Detached"}));
  EXPECT_FALSE(runtime.Running());
  // Every later call still answers.
  EXPECT_FALSE(v->Resize({200, 100}));
  EXPECT_FALSE(dynamic_cast<plugin::ScalableEditor&>(*v).SetScaleFactor(1));
  EXPECT_FALSE(dynamic_cast<plugin::EditorInput&>(*v).OnWheel(1));
  v->Remove();
  // An explicit non-zero id is needed: parent is 0 here, and a zero parent would be refused as an
  // invalid attachment before any connection is tried.
  const core::Error again = attach(0x200001);
  EXPECT_TRUE(again.Is(native::ErrConnection)) << again.String();
  // The server object is local to this test, so the view is destroyed here, ahead of it, and not
  // later in TearDown.
  v.reset();
}

TEST_F(EditorKitFaults, NoDisplayFailsTheAttachAndALaterOneWorks) {
  make({200, 100});
  for (const char* name : {"", ":31999"}) {
    // The scope ends with each pass, so the attach after the loop sees the usual display again.
    testing::DisplayScope none(name);
    log.clear();
    const core::Error err = attach();
    EXPECT_TRUE(err.Is(native::ErrConnection)) << "DISPLAY=" << name << ": " << err.String();
    // FakeHost logs StartTimer before anything else, so an empty log shows that the connection
    // failed before the timer was requested.
    EXPECT_TRUE(log.empty()) << "no timer was asked for";
    EXPECT_EQ(full->attached, 0);
  }
  ASSERT_FALSE(attach()) << "with a display again";
  EXPECT_EQ(children().size(), 1u);
}

TEST_F(EditorKitFaults, AParentThatDoesNotExistFailsTheAttach) {
  make({200, 100});
  const xcb_window_t gone = host->CreateWindow(10, 10);
  host->Destroy(gone);
  // The view uses another connection, so the destruction must have reached the server before the
  // id is tried there.
  host->Sync();
  const core::Error err = attach(gone);
  EXPECT_TRUE(err.Is(native::ErrParentGone)) << err.String();
  EXPECT_TRUE(log.empty());
  ASSERT_FALSE(attach());
}

TEST_F(EditorKitFaults, ARefusedTimerFailsTheAttachAndClosesTheWindow) {
  make({200, 100});
  // FakeHost returns this error before it stores the tick, so no timer runs and the view has just
  // its window to undo.
  runtime.timerError = vst3::ErrNotImplemented;
  const core::Error err = attach();
  EXPECT_TRUE(err.Is(vst3::ErrNotImplemented)) << err.String();
  EXPECT_TRUE(children().empty()) << "the native window is destroyed";
  EXPECT_FALSE(runtime.Running());
  runtime.timerError = {};
  ASSERT_FALSE(attach());
  EXPECT_EQ(children().size(), 1u);
  EXPECT_TRUE(runtime.Running());
}

TEST_F(EditorKitFaults, AParentDestroyedDuringAttachIsReported) {
  make({200, 100});
  // The hook runs inside the timer request, when the child window already exists, and destroying
  // the parent takes the child with it. The Sync makes sure that has happened before attach goes
  // on.
  runtime.duringStart = [this] {
    host->Destroy(parent);
    host->Sync();
  };
  const core::Error err = attach();
  EXPECT_EQ(err.String(), "editorkit: parent destroyed during attachment");
  EXPECT_FALSE(runtime.Running());
  parent = host->CreateWindow(300, 200);
  // Left in place, the hook would destroy the new parent during the second attach too.
  runtime.duringStart = nullptr;
  ASSERT_FALSE(attach());
}

}  // namespace
}  // namespace pelmor::editorkit
