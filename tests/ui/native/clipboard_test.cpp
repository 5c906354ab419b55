/*
 * Checks an editor window's X11 clipboard from both sides, with the fixture's `host` connection
 * acting as the other client. For a copy, `request` converts the selection into a property of its
 * own window and reads it back; for a paste, `takeClipboard` makes the host the owner, `serveOnce`
 * answers the request, and `clipboardEvents` pumps the resulting EventClipboardText out of the
 * log. Copied text is served by an owner that belongs to the process and outlives its window, so
 * set-up and tear-down both end the owners.
 */
#include "ui/native/x11/clipboard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/clipboard_app.h"
#include "support/xvfb.h"
#include "ui/native/native_fixture.h"

namespace pelmor::native {
namespace {

using Clock = std::chrono::steady_clock;

// Three outcomes must stay apart: `answered` false means the wait ended without a notify,
// `answered` with property 0 means the owner refused, and a property with type and bytes is a
// conversion.
struct Reply {
  bool answered = false;  // a SelectionNotify came
  xcb_atom_t property = 0;
  xcb_atom_t type = 0;
  uint8_t format = 0;
  std::string bytes;
};

class NativeClipboard : public NativeTest {
 protected:
  void SetUp() override {
    endClipboardOwners();  // the owner of an earlier test may be on another server
    NativeTest::SetUp();
    // A skip or fatal failure in the base set-up only returns from that function, so it is tested
    // here; `w` then stays null, which TearDown allows for.
    if (IsSkipped() || HasFatalFailure()) return;
    w = open(100, 80);
    ASSERT_TRUE(w);
    requestor = host->CreateWindow(1, 1);
    clipboard = host->Atom("CLIPBOARD");
    utf8 = host->Atom("UTF8_STRING");
    textAtom = host->Atom("TEXT");
    targets = host->Atom("TARGETS");
    data = host->Atom("TEST_DATA");
  }
  void TearDown() override {
    if (w) w->Close();
    // Closing the window does not stop the serving of copied text, so the owner is ended
    // separately.
    endClipboardOwners();
  }

  // Asks the CLIPBOARD owner for `target` as another client does.
  Reply request(xcb_atom_t target) {
    xcb_convert_selection(host->Conn(), requestor, clipboard, target, data, XCB_CURRENT_TIME);
    Reply r;
    // The top bit marks events sent by a client. An owner's SelectionNotify arrives as 31 | 0x80 =
    // 0x9F, and the mask brings it back to 31; the server's own refusal comes without the bit.
    auto ev = host->WaitEvent([](xcb_generic_event_t* e) { return (e->response_type & 0x7F) == XCB_SELECTION_NOTIFY; });
    if (!ev) return r;
    r.answered = true;
    r.property = reinterpret_cast<const xcb_selection_notify_event_t*>(ev.get())->property;
    if (r.property == XCB_NONE) return r;
    xcb_connection_t* c = host->Conn();
    // The 1 deletes the property once it is read to its end, so the next request starts without
    // old data. The length counts 4-byte units: 1 << 20 allows 4 MiB, well above the 65536 bytes a
    // copy may have.
    auto* p = xcb_get_property_reply(c, xcb_get_property(c, 1, requestor, r.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                                     nullptr);
    if (p == nullptr) return r;
    r.type = p->type;
    r.format = p->format;
    r.bytes.assign(static_cast<const char*>(xcb_get_property_value(p)), size_t(xcb_get_property_value_length(p)));
    free(p);
    return r;
  }

  // The host takes the CLIPBOARD for its own window.
  xcb_window_t takeClipboard() {
    const xcb_window_t mine = host->CreateWindow(1, 1);
    xcb_set_selection_owner(host->Conn(), mine, clipboard, XCB_CURRENT_TIME);
    // The editor asks over a connection of its own, and X keeps no order between connections, so
    // the new owner must be in place before a test requests a paste.
    host->Sync();
    return mine;
  }

  // The next SelectionRequest the host receives, answered by `answer`
  // (type 0: refused).
  xcb_selection_request_event_t serveOnce(xcb_atom_t type, const std::string& bytes) {
    auto ev = host->WaitEvent([](xcb_generic_event_t* e) { return (e->response_type & 0x7F) == XCB_SELECTION_REQUEST; });
    EXPECT_TRUE(ev) << "no selection request came";
    // The zeroed event lets the caller's comparisons fail instead of reading through a null
    // pointer.
    if (!ev) return {};
    const auto req = *reinterpret_cast<const xcb_selection_request_event_t*>(ev.get());
    AnswerSelection(*host, req, type, bytes);
    return req;
  }

  // Pumps once and returns the clipboard events logged since the last clear. The whole log is
  // emptied, so events of other kinds are lost to the caller too.
  std::vector<Event> clipboardEvents() {
    pump(*w);
    std::vector<Event> out;
    for (const Event& e : log.events) {
      if (e.Kind == EventClipboardText) out.push_back(e);
    }
    log.events.clear();
    return out;
  }

  std::shared_ptr<Window> w;
  xcb_window_t requestor = 0;
  xcb_atom_t clipboard = 0, utf8 = 0, textAtom = 0, targets = 0, data = 0;
};

TEST(ClipboardText, Latin1Conversions) {
  EXPECT_EQ(latin1("h\xC3\xA9llo"), "h\xE9llo");
  // The literal is split because a hex escape takes in every hex digit after it: "\xAC1" would be
  // one escape. The three bytes of U+20AC give a single '?', one per character and not per byte.
  EXPECT_EQ(latin1("\xE2\x82\xAC" "1"), "?1");
  EXPECT_EQ(latin1("a\xFF" "b"), "a?b");  // invalid UTF-8
  EXPECT_EQ(fromLatin1("h\xE9llo"), "h\xC3\xA9llo");
  EXPECT_TRUE(fitsLatin1("h\xC3\xA9llo"));
  EXPECT_FALSE(fitsLatin1("\xE2\x82\xAC"));
}

TEST_F(NativeClipboard, ACopyIsServedInEveryTarget) {
  // A returned error tests as true, so ASSERT_FALSE here means that the copy succeeded.
  ASSERT_FALSE(w->SetClipboardText("h\xC3\xA9llo"));
  struct Case {
    const char* name;
    xcb_atom_t target;
    xcb_atom_t type;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF8_STRING", utf8, utf8, "h\xC3\xA9llo"},
      {"STRING", XCB_ATOM_STRING, XCB_ATOM_STRING, "\x68\xE9\x6C\x6C\x6F"},
      {"TEXT", textAtom, XCB_ATOM_STRING, "\x68\xE9\x6C\x6C\x6F"},
  };
  // TEXT has no encoding of its own: the reply's type names the one chosen. U+00E9 fits Latin-1,
  // so the type is STRING and C3 A9 goes out as the single byte E9.
  for (const Case& c : cases) {
    const Reply r = request(c.target);
    ASSERT_TRUE(r.answered) << c.name;
    EXPECT_EQ(r.property, data) << c.name;
    EXPECT_EQ(r.type, c.type) << c.name;
    EXPECT_EQ(r.format, 8) << c.name;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
  }
  const Reply t = request(targets);
  ASSERT_TRUE(t.answered);
  EXPECT_EQ(t.type, XCB_ATOM_ATOM);
  EXPECT_EQ(t.format, 32);
  // Four atoms of 32 bits each make 16 bytes; a fifth target would need this size and `list` to
  // grow.
  ASSERT_EQ(t.bytes.size(), 16u);
  uint32_t list[4];
  std::memcpy(list, t.bytes.data(), 16);
  EXPECT_EQ(list[0], targets);
  EXPECT_EQ(list[1], utf8);
  EXPECT_EQ(list[2], uint32_t(XCB_ATOM_STRING));
  EXPECT_EQ(list[3], textAtom);
  // A refusal is still an answer: the notify comes with property None, so the asking client is not
  // left waiting.
  const Reply other = request(host->Atom("image/png"));
  ASSERT_TRUE(other.answered);
  EXPECT_EQ(other.property, uint32_t(XCB_NONE)) << "an unknown target is refused";
}

// U+20AC lies above 0xFF, so TEXT changes its type to UTF8_STRING and loses nothing, while STRING
// must stay Latin-1 and carries '?' (3F) followed by '1' (31).
TEST_F(NativeClipboard, TextBeyondLatin1GoesOutAsUtf8ForText) {
  ASSERT_FALSE(w->SetClipboardText("\xE2\x82\xAC" "1"));
  const Reply text = request(textAtom);
  EXPECT_EQ(text.type, utf8);
  EXPECT_EQ(text.bytes, "\xE2\x82\xAC" "1");
  const Reply str = request(XCB_ATOM_STRING);
  EXPECT_EQ(str.type, uint32_t(XCB_ATOM_STRING));
  EXPECT_EQ(str.bytes, "\x3F\x31");
}

TEST_F(NativeClipboard, RefusesEmptyAndOverlongText) {
  EXPECT_TRUE(w->SetClipboardText("").Is(ErrClipboardText));
  EXPECT_TRUE(w->SetClipboardText(std::string(65537, 'x')).Is(ErrClipboardText));
  EXPECT_EQ(std::string(ErrClipboardText.text), "native: clipboard text empty or too long");
  // The limit is inclusive: 65536 bytes are accepted and come back whole in one property, 65537
  // are refused.
  const std::string big(65536, 'y');
  ASSERT_FALSE(w->SetClipboardText(big));
  EXPECT_EQ(request(utf8).bytes, big);
}

TEST_F(NativeClipboard, TheOwnerOutlivesTheWindowAndEndsWhenAnotherClientTakesOver) {
  ASSERT_FALSE(w->SetClipboardText("kept"));
  // The id is kept now because clipboardOwnerWindow() turns 0 when the owner gives up, and the
  // test must still ask the server about the old window.
  const xcb_window_t first = clipboardOwnerWindow();
  ASSERT_NE(first, 0u);
  w->Close();
  EXPECT_EQ(request(utf8).bytes, "kept") << "served after the editor closed";

  takeClipboard();
  // The owner gives up and closes its connection, which destroys its window.
  auto windowExists = [&](xcb_window_t id) {
    auto* a = xcb_get_window_attributes_reply(host->Conn(), xcb_get_window_attributes(host->Conn(), id), nullptr);
    free(a);
    return a != nullptr;
  };
  const auto until = Clock::now() + std::chrono::seconds(30);
  // Giving up the selection and closing the connection happen outside this thread, so both are
  // polled. The deadline turns a hang into a failed assertion below.
  while ((clipboardOwnerWindow() != 0 || windowExists(first)) && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(clipboardOwnerWindow(), 0u) << "the owner did not give up the selection";
  ASSERT_FALSE(windowExists(first)) << "the old owner's connection is still open";

  w = open(100, 80);
  ASSERT_FALSE(w->SetClipboardText("again"));
  EXPECT_NE(clipboardOwnerWindow(), 0u) << "a new owner";
  EXPECT_EQ(request(utf8).bytes, "again");
}

TEST_F(NativeClipboard, PasteAsksTheOwnerForUtf8) {
  takeClipboard();
  w->RequestClipboardText();
  // Nothing has pumped the editor since the call, so RequestClipboardText has to send the request
  // itself for this wait to succeed.
  const auto req = serveOnce(utf8, "gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(req.target, utf8);
  EXPECT_EQ(req.property, host->Atom("PELMOR_NATIVE_PASTE"));
  const std::vector<Event> ev = clipboardEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_TRUE(ev[0].Ok);
  EXPECT_EQ(ev[0].Text, "gr\xC3\xBC\xC3\x9F");
  // The requestor window is gone.
  for (xcb_window_t kid : host->Children(xcb_window_t(w->NativeID()))) ADD_FAILURE() << "left over " << kid;
}

TEST_F(NativeClipboard, AnOwnerOfOnlyStringIsAskedAgainAndConvertedToUtf8) {
  takeClipboard();
  w->RequestClipboardText();
  serveOnce(0, "");  // UTF8_STRING refused
  // This pump does work besides checking: it reads the refusal and asks again for STRING. Without
  // it the next serveOnce would find no request.
  EXPECT_TRUE(clipboardEvents().empty());
  const auto req = serveOnce(XCB_ATOM_STRING, "caf\xE9");
  EXPECT_EQ(req.target, uint32_t(XCB_ATOM_STRING));
  const std::vector<Event> ev = clipboardEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_TRUE(ev[0].Ok);
  EXPECT_EQ(ev[0].Text, "caf\xC3\xA9");
}

TEST_F(NativeClipboard, PastesThatCannotBeReadEndWithOkFalse) {
  struct Case {
    const char* name;
    // A marker and not an atom: 0 makes the loop answer with UTF8_STRING, 1 with INCR.
    xcb_atom_t type;
    std::string bytes;
  };
  const Case cases[] = {
      {"70000 bytes", 0, std::string(70000, 'x')},
      {"a type other than asked", 1, "x"},
  };
  for (const Case& c : cases) {
    takeClipboard();
    w->RequestClipboardText();
    serveOnce(c.type == 0 ? utf8 : host->Atom("INCR"), c.bytes);
    const std::vector<Event> ev = clipboardEvents();
    // The host answers once per case, so a single event also shows that neither failure leads to
    // waiting for a second answer.
    ASSERT_EQ(ev.size(), 1u) << c.name;
    EXPECT_FALSE(ev[0].Ok) << c.name;
    EXPECT_TRUE(ev[0].Text.empty()) << c.name;
  }
  // Nobody owns the clipboard: both targets come back refused.
  xcb_set_selection_owner(host->Conn(), XCB_NONE, clipboard, XCB_CURRENT_TIME);
  host->Sync();
  // With no owner the server itself sends the refusals, so serveOnce has no part here. The first
  // pump handles the UTF8_STRING refusal, the one in clipboardEvents the STRING refusal.
  w->RequestClipboardText();
  pump(*w);  // UTF8_STRING refused, STRING asked
  const std::vector<Event> ev = clipboardEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_FALSE(ev[0].Ok);
}

TEST_F(NativeClipboard, AnOwnerThatNeverAnswersLeavesThePasteUntilTheNextRequest) {
  takeClipboard();
  w->RequestClipboardText();
  auto first = host->WaitEvent([](xcb_generic_event_t* e) { return (e->response_type & 0x7F) == XCB_SELECTION_REQUEST; });
  ASSERT_TRUE(first);
  EXPECT_TRUE(clipboardEvents().empty());
  EXPECT_EQ(host->Children(xcb_window_t(w->NativeID())).size(), 1u) << "the request is pending";

  w->RequestClipboardText();  // cancels the first
  const auto req = serveOnce(utf8, "second");
  // Each request has its own requestor window, which keeps a late answer to the cancelled one
  // apart from the new one.
  EXPECT_NE(req.requestor, reinterpret_cast<const xcb_selection_request_event_t*>(first.get())->requestor);
  const std::vector<Event> ev = clipboardEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_TRUE(ev[0].Ok);
  EXPECT_EQ(ev[0].Text, "second");
}

TEST_F(NativeClipboard, PastesWhatThisProcessCopied) {
  ASSERT_FALSE(w->SetClipboardText("\xE2\x82\xAC" "5"));
  w->RequestClipboardText();
  std::vector<Event> ev;
  // One pump may run before the owner's thread has answered, so the loop pumps until the event is
  // there or 30 seconds have passed.
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (ev.empty() && Clock::now() < until) ev = clipboardEvents();  // the serving thread answers meanwhile
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_TRUE(ev[0].Ok);
  EXPECT_EQ(ev[0].Text, "\xE2\x82\xAC" "5");
}

TEST_F(NativeClipboard, ADeadWindowAnswersAPasteAtOnce) {
  host->Destroy(parent);
  // The window learns of its parent's end from the event stream, so this pump must come before the
  // request; the log is then cleared to leave just the paste's answer.
  pump(*w);
  log.events.clear();
  w->RequestClipboardText();
  ASSERT_EQ(log.kinds(), std::vector<EventKind>{EventClipboardText}) << "answered inside the call";
  EXPECT_FALSE(log.events[0].Ok);
  EXPECT_TRUE(w->SetClipboardText("x").Is(ErrClipboardText));
}

TEST_F(NativeClipboard, TheServerGoingAwayEndsPasteAndOwnerCleanly) {
  std::string why;
  std::unique_ptr<testing::XvfbServer> own = testing::XvfbServer::Start("640x480x24", &why);
  ASSERT_NE(own, nullptr) << why;
  // The window from SetUp lives on another server and is closed before the fixture switches to the
  // private one, which can be killed without harm to other tests.
  w->Close();
  useServer(own.get());
  // Window ids and atoms belong to one server, so those used below are fetched again after the
  // switch.
  requestor = host->CreateWindow(1, 1);
  clipboard = host->Atom("CLIPBOARD");
  w = open(100, 80);
  ASSERT_TRUE(w);
  ASSERT_FALSE(w->SetClipboardText("served"));
  takeClipboard();  // a client that will never answer
  w->RequestClipboardText();
  pump(*w);
  log.events.clear();

  own->Kill();
  pump(*w);
  // The order matters: the pending paste is answered with Ok false before the close is reported,
  // so a handler waiting for text hears of it first.
  ASSERT_EQ(log.kinds(), (std::vector<EventKind>{EventClipboardText, EventClose}));
  EXPECT_FALSE(log.events[0].Ok);
  EXPECT_TRUE(w->SetClipboardText("x").Is(ErrClipboardText));
  w->Close();
  host.reset();
  // The owner's thread ends with its connection.
  endClipboardOwners();  // joins without hanging
  EXPECT_EQ(clipboardOwnerWindow(), 0u);
}

TEST_F(NativeClipboard, ExitingWhileTheOwnerServesEndsItsThreadCleanly) {
  endClipboardOwners();  // the child starts with no owner of this process
  // fork copies just the calling thread. An owner started earlier would leave its state in the
  // child without the thread that serves it.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Options o;
    o.Width = 10;
    o.Height = 10;
    auto win = Window::Open(PlatformX11, parent, o);
    // _exit skips static destructors, and code 2 tells a failed open or copy from the clean 0.
    if (!win.Ok() || (*win)->SetClipboardText("at exit")) _exit(2);
    (*win)->Close();
    std::exit(0);  // static destructors run with the serving thread alive
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A crash during the destructors ends the child by a signal; a joinable std::thread destroyed
  // there, for example, would call std::terminate and raise SIGABRT.
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace pelmor::native
