/*
 * Runs Xvfb servers as child processes and drives them over xcb, for tests that need an X display.
 * Start forks the server and reads the display number it reports through a pipe; that number
 * becomes the string a client connects with. Client methods that change something on the server
 * end with a Sync, so the change has been handled when they return. Replies come from xcb as
 * malloc'ed memory and are freed here, while events are handed on to an owner that must free them.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <xcb/xtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace pelmor::testing {
namespace {

bool onPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string all(path);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    // The last entry has no colon, so the string's end stands in for one and the next start lies
    // past the end, which stops the loop. For "/a:/b" start goes 0, 3, 6, and the files tried are
    // "/a/Xvfb" and "/b/Xvfb".
    if (end == std::string::npos) end = all.size();
    std::string file = all.substr(start, end - start) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool XvfbInstalled() {
  // Searched once per process; a later change of PATH does not alter the answer.
  static const bool found = onPath("Xvfb");
  return found;
}

std::unique_ptr<XvfbServer> XvfbServer::Start(const std::string& screen, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return std::unique_ptr<XvfbServer>();
  };
  if (!XvfbInstalled()) return fail("Xvfb is not installed");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail("pipe failed");
  // Taken before the fork, so the child has a value to compare its parent with.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return fail("fork failed");
  if (pid == 0) {
    // The server ends with the test binary, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between fork and prctl, and then the death signal would never come.
    // The orphan has a new parent by now, so the ids differ and it quits.
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    dup2(fds[1], 3);  // without O_CLOEXEC
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
                          nullptr};
    execvp("Xvfb", const_cast<char* const*>(argv));
    // Reached only when exec failed. _exit skips the exit handlers and the unflushed stdio buffers
    // copied from the test process. The parent finds the pipe closed without a digit.
    _exit(127);
  }
  // The parent gives up its own write end. If it stayed open, a server that died early would not
  // show as end of file, and the loop below would wait out its full time.
  close(fds[1]);
  // A slow start (a loaded machine, a sanitizer build) is waited for; a
  // server that never reports is not.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string number;
  // Collects one byte at a time up to the newline: "71\n" gives "71" and the display ":71". Each
  // poll gets only the time still left, so bytes that trickle in cannot extend the limit.
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, int(left)) <= 0) break;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // No digit came, through timeout, a failed exec or an early exit. The child is killed in case it
  // still runs, and reaped so that no zombie stays behind.
  if (number.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return fail("Xvfb did not report a display");
  }
  return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + number));
}

XvfbServer::~XvfbServer() { Kill(); }

void XvfbServer::Kill() {
  // pid_ is 0 after the first call, so the destructor does nothing after an explicit Kill and
  // cannot signal a process that was given the same id later.
  if (pid_ <= 0 || getpid() != starter_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

XvfbServer* SharedXvfb(const std::string& screen) {
  static std::map<std::string, std::unique_ptr<XvfbServer>> servers;
  auto it = servers.find(screen);
  // A failed start is stored too, as null, so later callers with the same screen get null at once
  // instead of waiting for another attempt. The map keeps ownership; callers only borrow the
  // pointer.
  if (it == servers.end()) it = servers.emplace(screen, XvfbServer::Start(screen)).first;
  return it->second.get();
}

DisplayScope::DisplayScope(const std::string& display) {
  if (const char* old = std::getenv("DISPLAY")) {
    had_ = true;
    // Copied, because the memory getenv points to may change with the setenv below. had_ is kept
    // apart from the text so that an empty DISPLAY is restored as empty and an unset one as unset.
    old_ = old;
  }
  if (display.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", display.c_str(), 1);
  }
}

DisplayScope::~DisplayScope() {
  if (had_) {
    setenv("DISPLAY", old_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

std::unique_ptr<XClient> XClient::Connect(const std::string& display) {
  int screenNum = 0;
  xcb_connection_t* conn = xcb_connect(display.c_str(), &screenNum);
  if (xcb_connection_has_error(conn)) {
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    xcb_disconnect(conn);
    return nullptr;
  }
  auto it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  // screenNum comes from the display string: ":5.1" steps once to the second screen, ":5" stays at
  // the first.
  for (int i = 0; i < screenNum; ++i) xcb_screen_next(&it);
  return std::unique_ptr<XClient>(new XClient(conn, it.data));
}

XClient::~XClient() { xcb_disconnect(conn_); }

xcb_window_t XClient::CreateWindow(int width, int height, uint8_t depth, uint32_t events, xcb_window_t parent) {
  if (parent == 0) parent = screen_->root;
  const xcb_window_t id = xcb_generate_id(conn_);
  if (depth == 0 || depth == screen_->root_depth) {
    const uint32_t values[] = {screen_->black_pixel, events};
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, id, parent, 0, 0, uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
  } else {
    xcb_visualid_t visual = 0;
    // The break below leaves only the inner loop; the test for visual == 0 ends this one.
    for (auto di = xcb_screen_allowed_depths_iterator(screen_); di.rem && visual == 0; xcb_depth_next(&di)) {
      if (di.data->depth != depth) continue;
      for (auto vi = xcb_depth_visuals_iterator(di.data); vi.rem; xcb_visualtype_next(&vi)) {
        if (vi.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
          visual = vi.data->visual_id;
          break;
        }
      }
    }
    if (visual == 0) throw std::runtime_error("no TrueColor visual of depth " + std::to_string(depth));
    const xcb_colormap_t cmap = xcb_generate_id(conn_);
    xcb_create_colormap(conn_, XCB_COLORMAP_ALLOC_NONE, cmap, screen_->root, visual);
    // X reads the values in the order of the mask bits, lowest first: background, border, events,
    // colormap. Border and colormap must be given, since by default they are copied from the
    // parent, which is a BadMatch error when the depth or visual differs.
    const uint32_t values[] = {0, 0, events, cmap};
    xcb_create_window(conn_, depth, id, parent, 0, 0, uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
  }
  xcb_map_window(conn_, id);
  // The window is known to the server before its id leaves this method, so code on another
  // connection can use it at once.
  Sync();
  return id;
}

xcb_window_t XClient::CreateInputOnly(int width, int height) {
  const xcb_window_t id = xcb_generate_id(conn_);
  // X demands depth 0 and border width 0 for an InputOnly window. No map request follows, so it
  // stays unmapped until the caller maps it.
  xcb_create_window(conn_, 0, id, screen_->root, 0, 0, uint16_t(width), uint16_t(height), 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  Sync();
  return id;
}

void XClient::Destroy(xcb_window_t window) {
  xcb_destroy_window(conn_, window);
  Sync();
}

void XClient::Resize(xcb_window_t window, int width, int height) {
  const uint32_t values[] = {uint32_t(width), uint32_t(height)};
  xcb_configure_window(conn_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  Sync();
}

// The server handles one connection's requests in order, so the reply to this cheap query proves
// that the earlier ones are done. Events sent before the reply are read into xcb's queue on the
// way. On a broken connection the reply is null, which free accepts.
void XClient::Sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

std::vector<uint8_t> XClient::GetImage(xcb_window_t window, int width, int height) {
  auto cookie = xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height),
                              0xFFFFFFFF);
  xcb_get_image_reply_t* r = xcb_get_image_reply(conn_, cookie, nullptr);
  // Empty on an X error, for instance when the window is not viewable or the area reaches outside
  // it.
  if (r == nullptr) return {};
  const uint8_t* data = xcb_get_image_data(r);
  std::vector<uint8_t> out(data, data + xcb_get_image_data_length(r));
  free(r);
  return out;
}

uint8_t XClient::Depth(xcb_window_t window) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr);
  if (g == nullptr) return 0;
  const uint8_t d = g->depth;
  free(g);
  return d;
}

void XClient::sendEvent(xcb_window_t window, const void* event, size_t size, uint32_t mask) {
  // xcb_send_event reads 32 bytes whatever the event type, so shorter records are padded with
  // zeros; a focus event has only 12.
  char buf[32] = {};
  std::memcpy(buf, event, size);
  // The server sets the top bit in the type of a sent event: the receiver sees FocusIn as 0x89,
  // not 9, and must mask with 0x7F before comparing.
  xcb_send_event(conn_, 0, window, mask, buf);
  Sync();
}

void XClient::SendFocus(xcb_window_t window, bool in, uint8_t mode, uint8_t detail) {
  xcb_focus_in_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = in ? XCB_FOCUS_IN : XCB_FOCUS_OUT;
  ev.detail = detail;
  ev.event = window;
  ev.mode = mode;
  SendEvent(window, ev, XCB_EVENT_MASK_FOCUS_CHANGE);
}

void XClient::SendButton(xcb_window_t window, bool press, uint8_t button, int x, int y, uint16_t state) {
  xcb_button_press_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
  ev.detail = button;
  ev.root = screen_->root;
  ev.event = window;
  // Relative to the window; the root coordinates stay 0.
  ev.event_x = int16_t(x);
  ev.event_y = int16_t(y);
  ev.state = state;
  ev.same_screen = 1;
  SendEvent(window, ev, press ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE);
}

void XClient::SendExpose(xcb_window_t window, uint16_t count) {
  xcb_expose_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_EXPOSE;
  ev.window = window;
  ev.width = 1;
  ev.height = 1;
  // The number of Expose events still to follow; 0 marks the last of a series.
  ev.count = count;
  SendEvent(window, ev, XCB_EVENT_MASK_EXPOSURE);
}

void XClient::SendClientMessage(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) {
  xcb_client_message_event_t ev{
      .response_type = XCB_CLIENT_MESSAGE, .format = 32, .sequence = 0, .window = window, .type = type, .data = {}};
  std::memcpy(ev.data.data32, data, sizeof data);
  // With an empty mask the server delivers to the client that created the window, whatever events
  // it selected.
  SendEvent(window, ev, XCB_EVENT_MASK_NO_EVENT);
}

void XClient::FakeKey(uint8_t keycode, bool press) {
  xcb_test_fake_input(conn_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  Sync();
}

void XClient::FakeButton(uint8_t button, bool press) {
  xcb_test_fake_input(conn_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                      0);
  Sync();
}

void XClient::FakeMotion(int rootX, int rootY) {
  // The detail 0 makes the coordinates absolute; 1 would make them relative to the pointer.
  xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, int16_t(rootX), int16_t(rootY), 0);
  Sync();
}

void XClient::ResetInput() {
  if (xcb_query_keymap_reply_t* k = xcb_query_keymap_reply(conn_, xcb_query_keymap(conn_), nullptr)) {
    for (int code = 8; code < 256; ++code) {
      // The keymap holds one bit per key code: code 38 is bit 6 of byte 4. Core key codes start at
      // 8.
      if (k->keys[code / 8] & (1 << (code % 8))) FakeKey(uint8_t(code), false);
    }
    free(k);
  }
  if (xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, screen_->root), nullptr)) {
    for (uint8_t b = 1; b <= 5; ++b) {
      // The mask of button 1 shifted by b - 1 is that of button b. Releasing comes before the
      // motion below, so the move is not a drag.
      if (p->mask & (XCB_BUTTON_MASK_1 << (b - 1))) FakeButton(b, false);
    }
    free(p);
  }
  FakeMotion(screen_->width_in_pixels - 1, screen_->height_in_pixels - 1);
  xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
  Sync();
}

uint8_t XClient::Keycode(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const uint8_t first = setup->min_keycode;
  const int count = setup->max_keycode - first + 1;
  xcb_get_keyboard_mapping_reply_t* r =
      xcb_get_keyboard_mapping_reply(conn_, xcb_get_keyboard_mapping(conn_, first, uint8_t(count)), nullptr);
  if (r == nullptr) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
  uint8_t code = 0;
  for (int i = 0; i < count && code == 0; ++i) {
    // The table holds keysyms_per_keycode entries per key, and only the first, the unshifted one,
    // is compared. With 7 entries per key, key code 38 after a first code of 8 starts at entry 30
    // * 7 = 210.
    if (syms[i * r->keysyms_per_keycode] == keysym) code = uint8_t(first + i);
  }
  free(r);
  return code;
}

void XClient::FakeClick(int rootX, int rootY, uint8_t button) {
  FakeMotion(rootX, rootY);
  FakeButton(button, true);
  FakeButton(button, false);
}

bool XClient::FakeTap(uint32_t keysym, uint32_t modifier) {
  const uint8_t code = Keycode(keysym);
  const uint8_t mod = modifier != 0 ? Keycode(modifier) : 0;
  // Both codes are looked up before a key goes down, so a refusal leaves nothing held.
  if (code == 0 || (modifier != 0 && mod == 0)) return false;
  if (mod != 0) FakeKey(mod, true);
  FakeKey(code, true);
  FakeKey(code, false);
  if (mod != 0) FakeKey(mod, false);
  return true;
}

bool XClient::FakeType(std::string_view text) {
  for (char c : text) {
    // Latin-1 characters have keysyms equal to their codes, 'a' being 0x61. The cast through
    // uint8_t keeps codes above 127 from being sign-extended. On failure the characters before
    // this one have already been typed.
    if (!FakeTap(uint32_t(uint8_t(c)))) return false;
  }
  return true;
}

std::pair<int, int> XClient::RootPosition(xcb_window_t window) {
  xcb_translate_coordinates_reply_t* r =
      xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, window, screen_->root, 0, 0), nullptr);
  // The origin also stands for a failed query.
  if (r == nullptr) return {0, 0};
  const std::pair<int, int> at{r->dst_x, r->dst_y};
  free(r);
  return at;
}

xcb_atom_t XClient::Atom(const std::string& name) {
  // The 0 asks the server to create the atom if the name is new.
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(name.size()), name.c_str()), nullptr);
  if (r == nullptr) return 0;
  const xcb_atom_t a = r->atom;
  free(r);
  return a;
}

std::vector<xcb_window_t> XClient::Children(xcb_window_t window) {
  xcb_query_tree_reply_t* r = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr);
  if (r == nullptr) return {};
  const xcb_window_t* c = xcb_query_tree_children(r);
  std::vector<xcb_window_t> out(c, c + xcb_query_tree_children_length(r));
  free(r);
  return out;
}

std::vector<std::unique_ptr<xcb_generic_event_t, void (*)(void*)>> XClient::Arrived() {
  // Reads what the server has sent so far into xcb's queue; the loop below takes from that queue
  // only and never touches the socket.
  Sync();
  std::vector<std::unique_ptr<xcb_generic_event_t, void (*)(void*)>> out;
  while (xcb_generic_event_t* ev = xcb_poll_for_queued_event(conn_)) out.emplace_back(ev, free);
  return out;
}

xcb_generic_event_t* XClient::nextEvent(int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Requests still in the output buffer must go out, or the event they would cause never comes.
    xcb_flush(conn_);
    // Checked before sleeping, because an event already in xcb's queue no longer makes the socket
    // readable. It also means a timeout of 0 still looks once. The caller frees the event.
    if (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) return ev;
    if (xcb_connection_has_error(conn_)) return nullptr;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return nullptr;
    pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
    // The result is not needed: after data, a timeout or a signal the loop looks for an event and
    // checks the deadline again.
    poll(&p, 1, int(left.count()));
  }
}

}  // namespace pelmor::testing
