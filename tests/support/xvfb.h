// X11 test support: a private Xvfb server per test binary (started with
// -displayfd on a display it finds free, never the user's) and a test client
// on its own xcb connection that plays the host: parent windows, pictures read
// back, synthetic and XTEST input.
#pragma once

#include <xcb/xcb.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmor::testing {

// True when an Xvfb binary is on PATH.
bool XvfbInstalled();

#define PELMOR_REQUIRE_XVFB()                                                   \
  if (!::pelmor::testing::XvfbInstalled()) {                                    \
    GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it); X11 test skipped"; \
  }

class XvfbServer {
 public:
  // Starts a server with screen 0 of `screen` ("WxHxD"); null with a reason
  // in `why` when it does not come up.
  static std::unique_ptr<XvfbServer> Start(const std::string& screen = "1280x1024x24", std::string* why = nullptr);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N"
  const std::string& Display() const { return display_; }
  // Ends the server at once and waits for it.
  void Kill();

 private:
  XvfbServer(pid_t pid, std::string display) : pid_(pid), starter_(getpid()), display_(std::move(display)) {}
  pid_t pid_;
  pid_t starter_;  // a forked child of the test leaves the server alone
  std::string display_;
};

// One server per screen layout, started on first use and kept for the whole
// test binary; null when it cannot start.
XvfbServer* SharedXvfb(const std::string& screen = "1280x1024x24");

// Sets DISPLAY for its lifetime and restores the previous value.
class DisplayScope {
 public:
  explicit DisplayScope(const std::string& display);  // empty: DISPLAY unset
  ~DisplayScope();
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// A client of the test on its own connection.
class XClient {
 public:
  static std::unique_ptr<XClient> Connect(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  xcb_connection_t* Conn() const { return conn_; }
  xcb_screen_t* Screen() const { return screen_; }
  xcb_window_t Root() const { return screen_->root; }

  // A mapped InputOutput top-level window. depth 0: the root's visual;
  // another depth: the first TrueColor visual of that depth with its own
  // colormap. `events` is its event mask.
  xcb_window_t CreateWindow(int width, int height, uint8_t depth = 0, uint32_t events = 0,
                            xcb_window_t parent = 0);
  xcb_window_t CreateInputOnly(int width, int height);
  void Destroy(xcb_window_t window);
  void Resize(xcb_window_t window, int width, int height);
  // Waits until the server has handled every request sent so far.
  void Sync();

  // ZPixmap bytes of a window's area, as the server returns them.
  std::vector<uint8_t> GetImage(xcb_window_t window, int width, int height);
  // Depth and bits per pixel of the window's picture.
  uint8_t Depth(xcb_window_t window);

  // Sends an event (a core event record, at most 32 bytes) to `window` with
  // the given mask and no propagation.
  template <class E>
  void SendEvent(xcb_window_t window, const E& event, uint32_t mask) {
    static_assert(sizeof(E) <= 32);
    sendEvent(window, &event, sizeof(E), mask);
  }
  void SendFocus(xcb_window_t window, bool in, uint8_t mode, uint8_t detail);
  void SendButton(xcb_window_t window, bool press, uint8_t button, int x, int y, uint16_t state = 0);
  void SendExpose(xcb_window_t window, uint16_t count);
  void SendClientMessage(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]);

  // Real input through XTEST, as if from the keyboard and mouse.
  void FakeKey(uint8_t keycode, bool press);
  void FakeButton(uint8_t button, bool press);
  void FakeMotion(int rootX, int rootY);
  // Back to a fresh server's input state: held keys and buttons released,
  // the pointer in the screen's bottom-right corner, the focus PointerRoot.
  void ResetInput();
  // The first key code whose first keysym is `keysym`; 0 if none.
  uint8_t Keycode(uint32_t keysym);
  // A click of `button` at a root position.
  void FakeClick(int rootX, int rootY, uint8_t button = 1);
  // The key of `keysym` pressed and released, with the key of `modifier`
  // (a keysym such as Control_L; 0 for none) held around it. False when a
  // keysym has no key.
  bool FakeTap(uint32_t keysym, uint32_t modifier = 0);
  // Types characters that are keysyms of unshifted keys (lower-case
  // letters, digits, '.', ' ').
  bool FakeType(std::string_view text);
  // The root position of a window's top-left corner.
  std::pair<int, int> RootPosition(xcb_window_t window);

  xcb_atom_t Atom(const std::string& name);
  // Children of a window, bottom to top.
  std::vector<xcb_window_t> Children(xcb_window_t window);

  // Every event that has arrived up to now (after a Sync: everything the
  // server sent before it), without waiting.
  std::vector<std::unique_ptr<xcb_generic_event_t, void (*)(void*)>> Arrived();

  // Waits (with a generous bound against hangs) for an event that `want`
  // accepts; the others are dropped. Null on timeout.
  template <class Pred>
  std::unique_ptr<xcb_generic_event_t, void (*)(void*)> WaitEvent(Pred want, int timeoutMs = 30000);

 private:
  XClient(xcb_connection_t* conn, xcb_screen_t* screen) : conn_(conn), screen_(screen) {}
  xcb_generic_event_t* nextEvent(int timeoutMs);
  void sendEvent(xcb_window_t window, const void* event, size_t size, uint32_t mask);

  xcb_connection_t* conn_;
  xcb_screen_t* screen_;
};

template <class Pred>
std::unique_ptr<xcb_generic_event_t, void (*)(void*)> XClient::WaitEvent(Pred want, int timeoutMs) {
  for (;;) {
    xcb_generic_event_t* ev = nextEvent(timeoutMs);
    if (ev == nullptr) return {nullptr, free};
    if (want(ev)) return {ev, free};
    free(ev);
  }
}

}  // namespace pelmor::testing
