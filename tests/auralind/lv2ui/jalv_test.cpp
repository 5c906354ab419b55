// The editor in a real host: jalv.gtk3 on a private Xvfb server with a JACK
// server on the dummy driver. The editor embeds in jalv's window and shows
// the VST3 editor's face; an XTEST drag on Recursion Steps changes the value
// jalv holds and the audio it plays. Needs the whole bundle (the plug-in
// module and its Turtle files beside the editor module); skipped without it
// or without jalv, jackd and Xvfb.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "auralind/editor/hosted/editor_host.h"
#include "auralind/editor/hosted/golden_face.h"
#include "auralind/lv2ui/processes.h"
#include "support/golden.h"
#include "support/waiting.h"
#include "support/xvfb.h"

namespace auralind::testing {
namespace {

using pelmor::testing::Eventually;
using pelmor::testing::XClient;
using pelmor::testing::XvfbServer;

#ifdef PELMOR_LV2_BUNDLE
constexpr const char* kBundle = PELMOR_LV2_BUNDLE;
#else
constexpr const char* kBundle = "";
#endif
constexpr const char* kPlugin = "urn:tarnwick:auralind:crosstalk-cancellation";
constexpr const char* kTitle = "Crosstalk Cancellation";

bool exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// How often a wait on other processes looks again.
constexpr std::chrono::milliseconds kPoll{20};

// A text property of a window (WM_NAME, WM_CLASS); empty if none.
std::string textProperty(XClient& x, xcb_window_t w, xcb_atom_t property) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(x.Conn(), xcb_get_property(x.Conn(), 0, w, property, XCB_ATOM_ANY, 0, 256), nullptr);
  if (r == nullptr) return "";
  std::string text(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
  free(r);
  return text;
}

std::string windowName(XClient& x, xcb_window_t w) { return textProperty(x, w, XCB_ATOM_WM_NAME); }

// The top-level window that holds `w`.
xcb_window_t topLevel(XClient& x, xcb_window_t w) {
  for (;;) {
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(x.Conn(), xcb_query_tree(x.Conn(), w), nullptr);
    const xcb_window_t up = t != nullptr ? t->parent : 0;
    free(t);
    if (up == 0 || up == x.Root()) return w;
    w = up;
  }
}

// The window named kTitle deepest below a top-level window: the editor's
// own, inside the host's (which carries the same title); 0 if none.
xcb_window_t findEditor(XClient& x, xcb_window_t w, int depth = 0) {
  xcb_window_t found = 0;
  for (xcb_window_t c : x.Children(w)) {
    if (const xcb_window_t below = findEditor(x, c, depth + 1)) found = below;
    if (found == 0 && depth >= 1 && windowName(x, c) == kTitle) found = c;
  }
  return found;
}

void writePNG(const std::string& path, const face& f) {
  const std::vector<uint8_t> png = pelmor::testing::EncodePNG(f.width, f.height, f.rgba);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// Both channels of a recording, interleaved.
std::vector<float> readRecording(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (f == nullptr) return {};
  std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(f, samples.data(), info.frames);
  sf_close(f);
  return samples;
}

// The stereo response to the first click that is followed by `frames`
// more frames in the recording (the metronome's clicks are all alike).
std::vector<float> clickResponse(const std::vector<float>& rec, size_t frames = 12000) {
  const size_t n = rec.size() / 2;
  for (size_t i = 0; i + frames < n; ++i) {
    if (std::fabs(rec[2 * i]) > 1e-3f) return {rec.begin() + 2 * i, rec.begin() + 2 * (i + frames)};
  }
  return {};
}

class JalvHost : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef PELMOR_SANITIZED
    GTEST_SKIP() << "jalv cannot load the sanitizer build's modules";
#endif
    PELMOR_REQUIRE_XVFB();
    for (const char* tool : {"jalv.gtk3", "jackd", "jack_wait", "jack_metro", "jack_rec", "jack_connect", "stdbuf"}) {
      if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    const std::string bundle = kBundle;
    for (const char* file : {"/manifest.ttl", "/Auralind.ttl", "/Auralind.so", "/Auralind_ui.so"}) {
      if (bundle.empty() || !exists(bundle + file)) GTEST_SKIP() << "the LV2 bundle has no " << file;
    }
    dir = ::testing::TempDir() + "jalv_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/home").c_str(), 0755);
    std::string why;
    xvfb = XvfbServer::Start("1280x1024x24", &why);
    ASSERT_NE(xvfb, nullptr) << why;
    x = XClient::Connect(xvfb->Display());
    ASSERT_NE(x, nullptr);
    env = {{"JACK_DEFAULT_SERVER", "auralind_jalv_" + std::to_string(getpid())},
           {"JACK_NO_AUDIO_RESERVATION", "1"},
           {"HOME", dir + "/home"},
           {"DISPLAY", xvfb->Display()},
           {"LV2_PATH", bundle.substr(0, bundle.rfind('/'))},
           {"NO_AT_BRIDGE", "1"}};
    jackd = std::make_unique<process>(
        std::vector<std::string>{"jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256"}, env,
        dir + "/jackd.log");
    process wait({"jack_wait", "-w", "-t", "20"}, env, dir + "/jack_wait.log");
    ASSERT_EQ(wait.Wait(30000), std::optional<int>(0)) << "the JACK server did not start: " << jackd->Output();
  }

  void TearDown() override {
    if (jalv && jalv->Running()) {
      EXPECT_EQ(jalv->Stop(), std::optional<int>(0)) << "jalv did not end cleanly:\n" << jalv->Output();
    }
    jalv.reset();
    jackd.reset();
    // What the processes wrote stays for a failure to be looked into.
    if (!HasFailure() && !dir.empty()) std::filesystem::remove_all(dir);
  }

  // jalv.gtk3 with the effect and its editor (`options` before the
  // plug-in's URI); the editor's window.
  xcb_window_t startJalv(const std::vector<std::string>& options) {
    std::vector<std::string> argv{"stdbuf", "-oL", "jalv.gtk3"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(kPlugin);
    jalv = std::make_unique<process>(argv, env, dir + "/jalv" + std::to_string(++started) + ".log");
    xcb_window_t editor = 0;
    const bool found = Eventually([&] { return (editor = findEditor(*x, x->Root())) != 0 || !jalv->Running(); }, 30, kPoll);
    if (!found || editor == 0) {
      ADD_FAILURE() << "no editor window in jalv's:\n" << jalv->Output();
      return 0;
    }
    // WM_CLASS: instance and class name, each ending in a NUL.
    EXPECT_EQ(textProperty(*x, topLevel(*x, editor), XCB_ATOM_WM_CLASS), std::string("jalv.gtk3\0Jalv.gtk3\0", 20))
        << "the editor is not inside jalv's window";
    return editor;
  }

  // Waits (bounded) for the editor window to show `want`.
  void expectFace(xcb_window_t editor, const face& want, const std::string& name) {
    ASSERT_FALSE(want.rgba.empty());
    face got;
    if (Eventually([&] { return (got = captureWindow(*x, editor, want.width, want.height)) == want; }, 20, kPoll)) return;
    const std::string path = dir + "/" + name + ".png";
    writePNG(path, got);
    ADD_FAILURE() << "the editor in jalv does not show the face " << name << " (" << path << ")";
  }

  // The whole of jalv's window, as a PNG at `path`.
  void screenshot(xcb_window_t editor, const std::string& path) {
    const xcb_window_t top = topLevel(*x, editor);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x->Conn(), xcb_get_geometry(x->Conn(), top), nullptr);
    ASSERT_NE(g, nullptr);
    writePNG(path, captureWindow(*x, top, g->width, g->height));
    free(g);
  }

  // The metronome's click into jalv's left input, once both are up.
  void connectClick() {
    const bool connected = Eventually(
        [&] {
          process connect({"jack_connect", "click:120_bpm", std::string(kTitle) + ":in_l"}, env,
                          dir + "/connect.log");
          return connect.Wait(10000) == std::optional<int>(0);
        },
        20, kPoll);
    ASSERT_TRUE(connected) << "the metronome could not be connected to jalv";
  }

  // 1.2 s of jalv's two outputs.
  std::vector<float> record(const std::string& name) {
    const std::string file = dir + "/" + name + ".wav";
    process rec({"jack_rec", "-f", file, "-d", "1.2", "-b", "32", std::string(kTitle) + ":out_l",
                 std::string(kTitle) + ":out_r"},
                env, dir + "/" + name + ".log");
    EXPECT_TRUE(rec.Wait(20000).has_value()) << "jack_rec did not finish: " << rec.Output();
    return readRecording(file);
  }

  std::string dir;
  std::map<std::string, std::string> env;
  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<XClient> x;
  std::unique_ptr<process> jackd, jalv;
  int started = 0;
};

// jalv reports its control values when it starts; the value a drag leaves
// in it shows in what it plays, which must be what a jalv started with that
// value plays.
TEST_F(JalvHost, EmbedsTheEditorAndADragChangesTheValueAndTheSound) {
  xcb_window_t editor = startJalv({});
  ASSERT_NE(editor, 0u);
  EXPECT_NE(jalv->Output().find("recursion_steps = 8.000000"), std::string::npos) << jalv->Output();
  expectFace(editor, goldenFace(FACE_GOLDEN_DIR, "defaults_1x"), "defaults");
  if (const char* shot = std::getenv("AURALIND_JALV_SCREENSHOT")) screenshot(editor, shot);

  process metro({"jack_metro", "-n", "click", "-b", "120", "-f", "1000", "-D", "20", "-A", "0.5"}, env,
                dir + "/metro.log");
  connectClick();
  const std::vector<float> before = clickResponse(record("before"));
  const std::vector<float> again = clickResponse(record("again"));
  ASSERT_FALSE(before.empty()) << "no click in jalv's output";
  EXPECT_EQ(before, again) << "the same settings play alike";

  // Recursion Steps dragged down with real input, past its lowest stage.
  x->ResetInput();
  const auto [x0, y0] = x->RootPosition(editor);
  auto move = [&](int px, int py) {
    x->FakeMotion(x0 + px, y0 + py);
    x->Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  move(421, 100);
  x->FakeButton(1, true);
  for (int y = 110; y <= 220; y += 10) move(421, y);
  x->FakeButton(1, false);
  x->ResetInput();  // the pointer off the dial, which then shows no hover
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const face dragged = captureWindow(*x, editor, 720, 300);
  const std::vector<float> after = clickResponse(record("after"));
  ASSERT_FALSE(after.empty());
  EXPECT_NE(after, before) << "the drag left the sound as it was";
  EXPECT_EQ(jalv->Stop(), std::optional<int>(0)) << "jalv did not end cleanly:\n" << jalv->Output();

  // A jalv told to start at one stage: it reports it, its editor shows the
  // face the drag left, and it plays what the dragged one played.
  editor = startJalv({"--control", "recursion_steps=1"});
  ASSERT_NE(editor, 0u);
  EXPECT_NE(jalv->Output().find("recursion_steps = 1.000000"), std::string::npos) << jalv->Output();
  expectFace(editor, dragged, "one_stage");
  connectClick();
  EXPECT_EQ(clickResponse(record("one_stage")), after) << "the dragged jalv does not play one stage";
}

}  // namespace
}  // namespace auralind::testing
