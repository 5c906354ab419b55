// `auralind editor` as a user runs it, on a private Xvfb, with the kit
// editor test bundle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/xvfb.h"
#include "tools/support.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace pelmor::tools_test {
namespace {

// The kit editor's panel (tests/ui/editorkit/hosted): a 360 x 150 plate with
// a bar from x 30 to 330, y 60 to 90, filled in orange up to the Gain value.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kPlate{0x2B, 0x2F, 0x36}, kFill{0xF0, 0x8C, 0x28}, kTrack{0x14, 0x16, 0x1A};

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Pixels are stored row by row with four bytes each, so (40, 75) in a 360 wide picture starts at
  // byte (75 * 360 + 40) * 4 = 108160. There is no range check: assert the picture's size before
  // calling this. Alpha is dropped.
  Rgb At(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
};

// Asks stb_image for four channels whatever the file holds, which is what At relies on. A file
// that cannot be read gives a picture without pixels, so the callers' size assertions fail before
// any pixel is read.
Png ReadPng(const std::string& path) {
  Png png;
  int n = 0;
  unsigned char* px = stbi_load(path.c_str(), &png.width, &png.height, &n, 4);
  if (px == nullptr) return png;
  png.rgba.assign(px, px + size_t(png.width) * size_t(png.height) * 4);
  stbi_image_free(px);
  return png;
}

// Lets gtest print a colour when a comparison fails. The casts matter: a uint8_t would be streamed
// as a character, not as a number.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

class EditorCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    PELMOR_REQUIRE_XVFB();
    server = pelmor::testing::SharedXvfb();
    ASSERT_NE(server, nullptr) << "Xvfb did not start";
    display = std::make_unique<pelmor::testing::DisplayScope>(server->Display());
  }

  pelmor::testing::XvfbServer* server = nullptr;
  // Lives as long as the fixture, so the test body runs inside this display scope. A test may open
  // a further scope for a single run.
  std::unique_ptr<pelmor::testing::DisplayScope> display;
  ScratchDir dir;
};

TEST_F(EditorCommand, AScreenshotShowsTheEditorAsTheHostEmbedsIt) {
  const std::string png = dir / "editor.png";
  const ToolRun run = RunTool({"editor", "--plugin", kKitEditorBundle, "--screenshot", png});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // No --ticks is given here, so this line also fixes the default of three timer ticks.
  EXPECT_EQ(run.out, "editor: wrote " + png + " (360 x 150 pixels, Kit Editor after 3 timer ticks)\n");
  const Png pic = ReadPng(png);
  ASSERT_EQ(pic.width, 360);
  ASSERT_EQ(pic.height, 150);
  // With Gain at 0.5 the fill ends at x = 30 + 0.5 * 300 = 180. The samples at x 40 and 320 lie
  // well to either side of that edge, and y 75 is the middle of the bar.
  EXPECT_EQ(pic.At(5, 5), kPlate);
  EXPECT_EQ(pic.At(40, 75), kFill) << "Gain starts at 0.5";
  EXPECT_EQ(pic.At(320, 75), kTrack);
}

TEST_F(EditorCommand, SettingsAndScaleApplyBeforeTheScreenshot) {
  const std::string png = dir / "scaled.png";
  const ToolRun run = RunTool({"editor", "--plugin", kKitEditorBundle, "--set", "Gain=0.8", "--scale", "2",
                               "--screenshot", png, "--ticks", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Png pic = ReadPng(png);
  ASSERT_EQ(pic.width, 720);
  ASSERT_EQ(pic.height, 300);
  // At 0.8 the fill is 240 of 300 units long and ends at x = 270. The samples sit 10 units before
  // and after that edge, at 260 and 280, which scale 2 turns into pixels 520 and 560; y 75 becomes
  // 150.
  EXPECT_EQ(pic.At(2 * (30 + 230), 150), kFill) << "0.8 of the bar, at twice the size";
  EXPECT_EQ(pic.At(2 * (30 + 250), 150), kTrack);
}

TEST_F(EditorCommand, FailuresAreOneLine) {
  const std::string png = dir / "never.png";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* display;  // null: the test server; "": unset
    const char* mode;     // KIT_EDITOR_MODE
    int exitCode;
    std::string err;
  };
  // Status 2 marks a command line refused on its own terms, status 1 a run that failed later. That
  // is why scale 0 gives 2, as it is not positive, while scale 9 gives 1: it parses, and the
  // editor turns it down.
  const Case cases[] = {
      {"no display", {"editor", "--plugin", kKitEditorBundle, "--screenshot", png}, "", nullptr, 1,
       "auralind: editor: cannot open display (DISPLAY is not set)\n"},
      {"an unreachable display", {"editor", "--plugin", kKitEditorBundle, "--screenshot", png}, ":31999", nullptr, 1,
       "auralind: editor: cannot open display \":31999\"\n"},
      {"no editor", {"editor", "--plugin", kFakeBundle, "--screenshot", png}, nullptr, nullptr, 1,
       "auralind: editor: \"Fake Gain\" has no editor\n"},
      {"a provider without an editor", {"editor", "--plugin", kKitEditorBundle}, nullptr, "none", 1,
       "auralind: editor: \"Kit Editor\" has no editor\n"},
      {"a view that refuses to attach", {"editor", "--plugin", kKitEditorBundle}, nullptr, "refuse", 1,
       "auralind: editor: the editor of \"Kit Editor\" refused to attach to the window\n"},
      {"a scale out of range", {"editor", "--plugin", kKitEditorBundle, "--scale", "9", "--screenshot", png}, nullptr,
       nullptr, 1, "auralind: editor: the editor of \"Kit Editor\" does not accept the scale 9\n"},
      {"an unknown parameter", {"editor", "--plugin", kKitEditorBundle, "--set", "Volume=1"}, nullptr, nullptr, 1,
       "auralind: unknown parameter \"Volume\" ('auralind info' lists them)\n"},
      {"ticks without a screenshot", {"editor", "--ticks", "2"}, nullptr, nullptr, 2,
       "auralind: --ticks needs --screenshot\n"},
      {"not a PNG", {"editor", "--screenshot", "shot.jpg"}, nullptr, nullptr, 2,
       "auralind: --screenshot: \"shot.jpg\" is not a .png file\n"},
      {"a bad scale", {"editor", "--scale", "0"}, nullptr, nullptr, 2,
       "auralind: --scale: \"0\" is not a positive scale factor\n"},
      {"an editor option elsewhere", {"info", "--scale", "2"}, nullptr, nullptr, 2,
       "auralind: info does not take --scale\n"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that an override ends with its case and the next one is back on
    // the fixture's display.
    std::unique_ptr<pelmor::testing::DisplayScope> d;
    if (c.display != nullptr) d = std::make_unique<pelmor::testing::DisplayScope>(c.display);
    if (c.mode != nullptr) setenv("KIT_EDITOR_MODE", c.mode, 1);
    const ToolRun run = RunTool(c.args);
    // Cleared right after the run, or the next case would inherit the mode and fail for the wrong
    // reason.
    unsetenv("KIT_EDITOR_MODE");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_FALSE(FileExists(png)) << c.what;
  }
}

// Finds the top-level window titled `title` on the test server.
xcb_window_t FindWindow(pelmor::testing::XClient& x, const std::string& title) {
  for (xcb_window_t w : x.Children(x.Root())) {
    // Sends the request and waits for its reply at once, one round trip per window. The length is
    // counted in 32-bit units, so 64 allows titles of up to 256 bytes.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x.Conn(), xcb_get_property(x.Conn(), 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr);
    // A window can vanish between the listing and this query, in which case there is no reply; the
    // search goes on with the next one.
    if (r == nullptr) continue;
    // The property value has no terminating zero, so the string is built from its length. It is a
    // copy, which is why the reply can be freed before the comparison.
    const std::string name(static_cast<const char*>(xcb_get_property_value(r)),
                           size_t(xcb_get_property_value_length(r)));
    free(r);
    if (name == title) return w;
  }
  // X never gives a window the id 0, so callers can use it for "not found" and keep polling.
  return 0;
}

// Follows a running editor from its window appearing, through its first painted frame, to its
// exit. Both ways of losing the window, a polite close request and outright destruction, must end
// the program with status 0 and nothing on standard error.
TEST_F(EditorCommand, WithoutAScreenshotTheEditorStaysUntilTheWindowIsClosed) {
  auto x = pelmor::testing::XClient::Connect(server->Display());
  ASSERT_NE(x, nullptr);
  struct Case {
    const char* what;
    bool destroy;  // destroy the window instead of asking it to close
  };
  for (const Case& c : {Case{"WM_DELETE_WINDOW", false}, Case{"the window destroyed", true}}) {
    // The server drops the window of an editor that has exited when it reads
    // the closed connection, which may come after this client's next
    // request: wait until it is gone, so it is not taken for the new one.
    for (int i = 0; i < 6000 && FindWindow(*x, "Kit Editor") != 0; ++i) usleep(10000);
    ASSERT_EQ(FindWindow(*x, "Kit Editor"), 0u) << c.what << ": an earlier editor's window stays";
    RunningTool tool({"editor", "--plugin", kKitEditorBundle, "--set", "Gain=0.25"});
    ASSERT_TRUE(tool.Started());
    xcb_window_t w = 0;
    // Up to 6000 tries with 10 ms between them give a slow machine about a minute, and a fast one
    // moves on as soon as the window is found.
    for (int i = 0; i < 6000 && w == 0; ++i) {  // bounded wait for the window to appear
      w = FindWindow(*x, "Kit Editor");
      if (w == 0) usleep(10000);
    }
    // Collects what the tool wrote to standard error, so the failure can show why no window came.
    // FAIL leaves the test here, as the steps below need a valid window.
    if (w == 0) {
      const ToolRun run = tool.Wait(0);
      FAIL() << c.what << ": the window never appeared; " << run.err;
    }
    // Attached once the first frame is on the screen.
    auto painted = [&] {
      // Pixel (1, 1) lies on the plate, outside the bar, so its colour does not depend on Gain.
      // The image bytes come blue first, hence the order 2, 1, 0. The size check covers an image
      // that could not be fetched.
      const std::vector<uint8_t> px = x->GetImage(w, 1, 1);
      return px.size() >= 3 && Rgb{px[2], px[1], px[0]} == kPlate;
    };
    for (int i = 0; i < 6000 && !painted(); ++i) usleep(10000);
    // The editor's own window has to be a child of the titled one. It is counted after the wait
    // for paint, since the titled window can be seen before the editor is attached.
    EXPECT_EQ(x->Children(w).size(), 1u) << c.what << ": the editor is embedded";
    EXPECT_TRUE(painted()) << c.what;
    if (c.destroy) {
      x->Destroy(w);
    } else {
      // This is the close request a window manager sends: a WM_PROTOCOLS message whose first word
      // is the WM_DELETE_WINDOW atom. The second word would be a timestamp and is left at 0.
      const uint32_t data[5] = {x->Atom("WM_DELETE_WINDOW"), 0, 0, 0, 0};
      x->SendClientMessage(w, x->Atom("WM_PROTOCOLS"), data);
    }
    const ToolRun run = tool.Wait(60000);
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

}  // namespace
}  // namespace pelmor::tools_test
