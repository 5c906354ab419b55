// The cases of the unload tests (unload_e2e_test.cpp), each run alone in a
// process of its own: a host that loads the shipped bundle, shows its editor,
// releases everything, calls ModuleExit and dlcloses the module, and then
// goes on running. The X server is a private Xvfb of this process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "auralind/editor/hosted/editor_host.h"
#include "auralind/editor/hosted/golden_face.h"
#include "bridge/host/module.h"
#include "support/clipboard_app.h"
#include "support/keysyms.h"
#include "support/waiting.h"
#include "support/xvfb.h"

namespace auralind::testing {
namespace {

using pelmor::testing::ThreadCount;
using pelmor::testing::ClipboardApp;
using pelmor::testing::LoadedModule;
using pelmor::testing::SharedXvfb;
using pelmor::testing::XClient;

#ifdef PELMOR_BUNDLE
constexpr const char* kBundle = PELMOR_BUNDLE;
#else
constexpr const char* kBundle = "";
#endif

using namespace pelmor::testing::keysyms;

bool moduleMapped() {
  void* again = dlopen(kBundle, RTLD_NOW | RTLD_NOLOAD);
  if (again == nullptr) return false;
  dlclose(again);
  return true;
}

class Unload : public ::testing::Test {
 protected:
  void SetUp() override {
    if (*kBundle == '\0') GTEST_SKIP() << "the plug-in module is not part of this build";
    PELMOR_REQUIRE_XVFB();
    threadsBefore = ThreadCount();
    ASSERT_NE(SharedXvfb(kScreen), nullptr) << "Xvfb did not start";
    display = SharedXvfb(kScreen)->Display();
    app = ClipboardApp::Connect(display);
    watcher = XClient::Connect(display);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(watcher, nullptr);
  }

  // dlopen, GetPluginFactory, an initialised and processing instance, its
  // editor attached to the host's window, a few timer ticks.
  void load() {
    ASSERT_FALSE(moduleMapped());
    module = std::make_unique<LoadedModule>(kBundle);
    ASSERT_NE(module->Factory(), nullptr) << module->Error();
    host = std::make_unique<editorHost>(module->Factory());
    ASSERT_TRUE(host->ready());
    ASSERT_TRUE(host->open());
    host->tick(3);
  }

  // The Listener Distance read-out opened with a click (its number
  // selected) and Ctrl+C: the editor owns the CLIPBOARD, and another
  // application gets the number from it.
  void copy() {
    const auto [x, y] = host->x->RootPosition(host->x->Children(host->parent).at(0));
    host->x->FakeClick(x + 340, y + 141);
    host->tick();
    ASSERT_TRUE(host->x->FakeTap('c', XK_Control_L));
    host->tick();
    EXPECT_NE(clipboardOwner(), xcb_window_t(XCB_NONE));
    EXPECT_EQ(app->Request(), std::optional<std::string>("1")) << "the editor serves the copied distance";
    ASSERT_TRUE(host->x->FakeTap(XK_Escape));
    host->tick();
  }

  // removed, every reference released, ModuleExit, dlclose.
  void unload() {
    host.reset();
    module.reset();
    EXPECT_FALSE(moduleMapped()) << "dlclose left the module mapped";
  }

  // Another application asks for the CLIPBOARD, which would run a serving
  // thread left behind, and the host goes on for a while. Nothing of the
  // module is left: no owner of the selection, no thread.
  void hostGoesOn() {
    EXPECT_EQ(app->Request(1000), std::nullopt);
    const int threads = threadsSettled();
    EXPECT_EQ(clipboardOwner(), xcb_window_t(XCB_NONE));
    EXPECT_EQ(threads, threadsBefore) << "a thread of the module outlived it";
  }

  // The thread count once it is back at threadsBefore, or after five seconds.
  int threadsSettled() const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int n = ThreadCount();
    while (n != threadsBefore && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      n = ThreadCount();
    }
    return n;
  }

  xcb_window_t clipboardOwner() {
    xcb_connection_t* c = watcher->Conn();
    const xcb_atom_t clipboard = watcher->Atom("CLIPBOARD");
    xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const xcb_window_t owner = r != nullptr ? r->owner : XCB_NONE;
    free(r);
    return owner;
  }

  int threadsBefore = 0;
  std::string display;
  std::unique_ptr<ClipboardApp> app;
  std::unique_ptr<XClient> watcher;
  std::unique_ptr<LoadedModule> module;
  std::unique_ptr<editorHost> host;
};

TEST_F(Unload, AfterACopy) {
  load();
  copy();
  unload();
  hostGoesOn();
}

TEST_F(Unload, WithoutACopy) {
  load();
  unload();
  hostGoesOn();
}

// Loaded again, the module starts afresh: fonts, artwork, view handles and
// the clipboard owner work as the first time.
TEST_F(Unload, ThenLoadedAgain) {
  load();
  copy();
  unload();
  hostGoesOn();
  load();
  expectFace(*host, FACE_GOLDEN_DIR, "defaults_1x");
  copy();
  unload();
  hostGoesOn();
}

// The X server goes away while the editor is open and the clipboard is
// owned; the host then closes everything and unloads the module.
TEST_F(Unload, AfterTheXServerDied) {
  load();
  copy();
  app.reset();
  watcher.reset();
  SharedXvfb(kScreen)->Kill();
  host->tick(3);
  unload();
  EXPECT_EQ(threadsSettled(), threadsBefore) << "a thread of the module outlived it";
}

// A host that quits with the module still loaded after a copy: the
// clipboard's serving thread ends with the module's static objects at exit.
LoadedModule* volatile keptToExit = nullptr;

TEST_F(Unload, NeverButTheProcessExits) {
  load();
  copy();
  host.reset();
  keptToExit = module.release();
}

}  // namespace
}  // namespace auralind::testing

// Exactly the one case asked for runs: a filter that matches nothing fails.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1) return 3;
  return result;
}
