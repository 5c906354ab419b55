// The shipped editor module in a host: the same face as the VST3 editor for
// characteristic settings at both scales (its golden faces), port events
// moving the dials, an XTEST drag becoming port writes between a touch grab
// and release, the fallback timer of a host without an idle interface, the
// faults (no parent, the parent destroyed, the X server gone) and unloading.
#include <gtest/gtest.h>
#include <lv2/options/options.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "auralind/editor/hosted/golden_face.h"
#include "auralind/lv2/ports.h"
#include "auralind/lv2ui/ui_host.h"
#include "support/clipboard_app.h"
#include "support/golden.h"
#include "support/keysyms.h"
#include "support/waiting.h"
#include "support/xvfb.h"

namespace auralind::testing {
namespace {

using pelmor::testing::Eventually;
using pelmor::testing::ThreadCount;
using namespace pelmor::testing::keysyms;
using pelmor::testing::ClipboardApp;
using pelmor::testing::SharedXvfb;
using pelmor::testing::XvfbServer;

constexpr uint32_t kSpeakerPort = lv2::kLoudspeakerDistancePort, kListenerPort = lv2::kListenerDistancePort,
                   kStepsPort = lv2::kRecursionStepsPort, kAttenuationPort = lv2::kAttenuationPort,
                   kEnabledPort = lv2::kEnabledPort;
constexpr const char* kUIURI = "urn:tarnwick:auralind:crosstalk-cancellation#ui";
#ifdef PELMOR_LV2_UI
constexpr const char* kModulePath = PELMOR_LV2_UI;
#else
constexpr const char* kModulePath = "";
#endif

// The window shows the VST3 editor's golden face `name` (written next to
// the test's temporary files when it does not).
void expectVST3Face(uiHost& h, const std::string& name) {
  const face want = goldenFace(FACE_GOLDEN_DIR, name);
  ASSERT_FALSE(want.rgba.empty()) << "no golden face " << name;
  const face got = h.waitFor(want);
  if (got == want) return;
  const std::string path = ::testing::TempDir() + "lv2ui_" + name + ".png";
  if (!got.rgba.empty()) {
    const std::vector<uint8_t> png = pelmor::testing::EncodePNG(got.width, got.height, got.rgba);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  ADD_FAILURE() << "the LV2 editor's " << got.width << " x " << got.height << " face differs from the VST3 editor's "
                << name << " (" << path << ")";
}

// The host's calls without the editor's size report.
std::vector<hostCall> edits(fakeHost& host) {
  std::vector<hostCall> out;
  for (const hostCall& c : host.Calls()) {
    if (c.what.rfind("resize", 0) != 0) out.push_back(c);
  }
  return out;
}

class LV2Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    PELMOR_REQUIRE_XVFB();
    ASSERT_NE(SharedXvfb(kScreen), nullptr) << "Xvfb did not start";
    threadsBefore = ThreadCount();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    EXPECT_FALSE(uiModule::Mapped()) << "the module stayed mapped";
  }
  // An open editor at the first factory program.
  std::unique_ptr<uiHost> openAtDefaults(fakeHost::offer offer = {}) {
    auto h = std::make_unique<uiHost>(offer);
    if (!h->open()) {
      ADD_FAILURE() << "the editor did not open";
      return nullptr;
    }
    h->set(factoryPorts(0));
    return h;
  }
  // Drags Recursion Steps 40 units up with real (XTEST) input, idling the
  // editor when `idles`.
  void dragSteps(uiHost& h, bool idles) {
    h.x->ResetInput();
    const auto [x0, y0] = h.origin();
    auto step = [&] {
      h.x->Sync();
      if (idles) h.idle(2);
      std::this_thread::sleep_for(std::chrono::milliseconds(idles ? 1 : 40));
    };
    h.x->FakeMotion(x0 + 421, y0 + 100);
    step();
    h.x->FakeButton(1, true);
    step();
    for (int y = 90; y >= 60; y -= 10) {
      h.x->FakeMotion(x0 + 421, y0 + y);
      step();
    }
    h.x->FakeButton(1, false);
    step();
  }
  // A grab of the steps port, whole stage counts rising to 11, its release.
  void expectStepsGesture(fakeHost& host) {
    const std::vector<hostCall> calls = edits(host);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), hostCall("grab", kStepsPort));
    EXPECT_EQ(calls.back(), hostCall("release", kStepsPort));
    float last = 8;
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
      EXPECT_EQ(calls[i].what, "write");
      EXPECT_EQ(calls[i].port, kStepsPort);
      EXPECT_EQ(calls[i].value, std::round(calls[i].value)) << "a whole stage count";
      EXPECT_GT(calls[i].value, last);
      last = calls[i].value;
    }
    EXPECT_EQ(last, 11) << "40 units: three of the 15 steps";
  }

  int threadsBefore = 0;
};

// What a command prints on standard output.
std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(LV2EditorModule, ExportsOnlyItsEntry) {
  if (*kModulePath == '\0') GTEST_SKIP() << "the editor module is not part of this build";
  EXPECT_EQ(commandOutput(std::string("nm -D --defined-only ") + kModulePath + " | awk '{print $3}'"),
            "lv2ui_descriptor\n");
}

const struct {
  const char* name;
  portValues ports;  // over the first factory program
} kFaces[] = {
    {"defaults", {}},
    {"tavrins_space", factoryPorts(1)},
    {"sixteen_steps_0db", {{kStepsPort, 16}, {kAttenuationPort, 1e-9f}}},
    {"bypass", {{kEnabledPort, 0}}},
    {"nearest", {{kSpeakerPort, 1}, {kListenerPort, 1}}},
    {"farthest", {{kSpeakerPort, 500}, {kListenerPort, 500}}},
};

TEST_F(LV2Editor, ShowsTheVST3EditorsFaceForEachSettingAtBothScales) {
  for (float scale : {1.0f, 2.0f}) {
    for (const auto& f : kFaces) {
      SCOPED_TRACE(std::string(f.name) + " at scale " + std::to_string(int(scale)));
      std::unique_ptr<uiHost> h = openAtDefaults(scale == 1 ? fakeHost::offer{} : fakeHost::offer().scaled(scale));
      ASSERT_NE(h, nullptr);
      h->set(f.ports);
      expectVST3Face(*h, std::string(f.name) + (scale == 1 ? "_1x" : "_2x"));
      const int w = 720 * int(scale), ht = 300 * int(scale);
      EXPECT_EQ(h->host->Calls().front(), hostCall("resize " + std::to_string(w) + "x" + std::to_string(ht)));
    }
  }
}

// Hosts that offer less: the editor opens at its own size all the same.
TEST_F(LV2Editor, OpensAtItsOwnSizeWithoutUIResizeOrWithAScaleItCannotUse) {
  const struct {
    const char* name;
    fakeHost::offer offer;
    std::vector<std::string> logs;
  } cases[] = {
      {"no ui:resize", fakeHost::offer().withoutResize(), {}},
      {"scale 100",
       fakeHost::offer().scaled(100),
       {std::string("error: ") + kUIURI + ": scale factor 100 ignored: editorkit: scale out of range\n"}},
      {"scale NaN",
       fakeHost::offer().scaled(std::nanf("")),
       {std::string("error: ") + kUIURI + ": scale factor NaN ignored: editorkit: scale out of range\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<uiHost> h = openAtDefaults(c.offer);
    ASSERT_NE(h, nullptr);
    expectVST3Face(*h, "defaults_1x");
    EXPECT_EQ(h->host->Logs(), c.logs);
    if (!c.offer.resize) {
      EXPECT_TRUE(h->host->Calls().empty());
    }
  }
}

// A host that changes the scale of an open editor (the options interface):
// the editor asks for its new size and shows the VST3 editor's face at it.
TEST_F(LV2Editor, TakesANewScaleFactorWhileOpen) {
  std::unique_ptr<uiHost> h = openAtDefaults();
  ASSERT_NE(h, nullptr);
  expectVST3Face(*h, "defaults_1x");
  const auto* options =
      static_cast<const LV2_Options_Interface*>(h->module->descriptor()->extension_data(LV2_OPTIONS__interface));
  ASSERT_NE(options, nullptr);
  const float two = 2, huge = 100;
  std::vector<LV2_Options_Option> set = h->host->ScaleOptions(two);
  EXPECT_EQ(options->set(h->handle, set.data()), uint32_t(LV2_OPTIONS_SUCCESS));
  expectVST3Face(*h, "defaults_2x");
  std::vector<LV2_Options_Option> refused = h->host->ScaleOptions(huge);
  EXPECT_EQ(options->set(h->handle, refused.data()), uint32_t(LV2_OPTIONS_ERR_BAD_VALUE));
  expectVST3Face(*h, "defaults_2x");
  EXPECT_EQ(h->host->Calls(), (std::vector<hostCall>{{"resize 720x300"}, {"resize 1440x600"}}));
}

TEST_F(LV2Editor, PortEventsMoveTheDialsWithoutEditsFromTheEditor) {
  std::unique_ptr<uiHost> h = openAtDefaults();
  ASSERT_NE(h, nullptr);
  expectVST3Face(*h, "defaults_1x");
  h->set(factoryPorts(1));  // a preset the host loads
  expectVST3Face(*h, "tavrins_space_1x");
  h->set(factoryPorts(0));
  h->set({{kStepsPort, 16}, {kAttenuationPort, 1e-9f}});  // automation
  expectVST3Face(*h, "sixteen_steps_0db_1x");
  h->set(factoryPorts(0));
  h->portEvent(kEnabledPort, 0);  // the host's own bypass
  expectVST3Face(*h, "bypass_1x");
  h->portEvent(kStepsPort, std::nanf(""));  // garbage changes nothing
  h->portEvent(13, 120);                    // the latency output: not a dial
  expectVST3Face(*h, "bypass_1x");
  EXPECT_EQ(edits(*h->host), std::vector<hostCall>{});
}

TEST_F(LV2Editor, AnXTestDragIsPortWritesBetweenATouchGrabAndRelease) {
  std::unique_ptr<uiHost> h = openAtDefaults();
  ASSERT_NE(h, nullptr);
  expectVST3Face(*h, "defaults_1x");
  dragSteps(*h, true);
  expectStepsGesture(*h->host);
  for (const hostCall& c : h->host->Calls()) EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.what;
}

TEST_F(LV2Editor, RunsOnATimerOfItsOwnWithoutTheIdleInterface) {
  std::unique_ptr<uiHost> h = openAtDefaults(fakeHost::offer().withoutIdle());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ThreadCount(), threadsBefore + 1);
  expectVST3Face(*h, "defaults_1x");
  dragSteps(*h, false);
  ASSERT_TRUE(Eventually([&] { return !edits(*h->host).empty() && edits(*h->host).back().what == "release"; }));
  expectStepsGesture(*h->host);
  h.reset();
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; })) << "the timer's thread outlived the editor";
}

TEST_F(LV2Editor, WithoutHostTouchAnEditIsThePortWritesAlone) {
  std::unique_ptr<uiHost> h = openAtDefaults(fakeHost::offer().withoutTouch());
  ASSERT_NE(h, nullptr);
  expectVST3Face(*h, "defaults_1x");
  dragSteps(*h, true);
  const std::vector<hostCall> calls = edits(*h->host);
  ASSERT_FALSE(calls.empty());
  for (const hostCall& c : calls) EXPECT_EQ(c.what, "write");
  EXPECT_EQ(calls.back(), hostCall("write", kStepsPort, 11));
}

TEST_F(LV2Editor, RefusesWithoutAParentAndSaysWhy) {
  uiHost h(fakeHost::offer().withParent(0));
  EXPECT_FALSE(h.open());
  EXPECT_EQ(h.host->Logs(), std::vector<std::string>{std::string("error: ") + kUIURI +
                                                     ": lv2ui: the host gives no parent window (ui:parent)\n"});
  EXPECT_TRUE(h.x->Children(h.parent).empty());
}

// The host destroys its window in the middle of a drag: the editor closes,
// says so from idle, and releases the grab; cleanup afterwards is fine.
TEST_F(LV2Editor, ClosesWhenItsParentIsDestroyedWhileShown) {
  std::unique_ptr<uiHost> h = openAtDefaults();
  ASSERT_NE(h, nullptr);
  expectVST3Face(*h, "defaults_1x");
  h->x->ResetInput();
  const auto [x0, y0] = h->origin();
  h->x->FakeMotion(x0 + 421, y0 + 100);
  h->x->FakeButton(1, true);
  h->x->Sync();
  ASSERT_TRUE(Eventually([&] { return h->idle() == 0 && !edits(*h->host).empty(); }));
  h->x->Destroy(h->parent);
  h->parent = 0;
  EXPECT_TRUE(Eventually([&] { return h->idle() == 1; })) << "idle never said the editor closed";
  h->x->FakeButton(1, false);
  EXPECT_EQ(edits(*h->host), (std::vector<hostCall>{{"grab", kStepsPort}, {"release", kStepsPort}}));
  h->close();
}

TEST_F(LV2Editor, ClosesWhenTheXServerGoesAndRefusesWhereThereIsNone) {
  std::string why;
  std::unique_ptr<XvfbServer> own = XvfbServer::Start("800x600x24", &why);
  ASSERT_NE(own, nullptr) << why;
  for (bool idles : {true, false}) {
    SCOPED_TRACE(idles ? "idle interface" : "fallback timer");
    if (own == nullptr) own = XvfbServer::Start("800x600x24", &why);
    ASSERT_NE(own, nullptr) << why;
    auto h = std::make_unique<uiHost>(idles ? fakeHost::offer{} : fakeHost::offer().withoutIdle(), own->Display());
    ASSERT_TRUE(h->open());
    h->set(factoryPorts(0));
    if (idles) h->idle(3);
    own->Kill();
    own.reset();
    if (idles) {
      EXPECT_TRUE(Eventually([&] { return h->idle() == 1; })) << "idle never said the editor closed";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    h->parent = 0;  // nothing to destroy on a server that is gone
    h.reset();
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; }));
  }

  // No X server to reach (the number of one that is gone may be taken by
  // another's meanwhile): refused, and the reason logged.
  pelmor::testing::DisplayScope none("");
  fakeHost host(fakeHost::offer().withParent(0x200001));
  {
    uiModule m;
    ASSERT_NE(m.descriptor(), nullptr);
    LV2UI_Widget widget = nullptr;
    EXPECT_EQ(m.descriptor()->instantiate(m.descriptor(), "urn:tarnwick:auralind:crosstalk-cancellation", "/", fakeHost::Write,
                                          &host, &widget, host.Features()),
              nullptr);
  }
  const std::vector<std::string> logs = host.Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("native: cannot connect to the X server"), std::string::npos) << logs[0];
}

// Shown, copied from (the clipboard's serving thread runs), closed and
// unloaded, in both timer modes: no thread of the module and no owner of
// the clipboard is left, and the module is unmapped.
TEST_F(LV2Editor, UnloadingLeavesNoThreadAndNoClipboardOwner) {
  const std::string display = SharedXvfb(kScreen)->Display();
  std::unique_ptr<ClipboardApp> app = ClipboardApp::Connect(display);
  ASSERT_NE(app, nullptr);
  for (bool idles : {true, false}) {
    SCOPED_TRACE(idles ? "idle interface" : "fallback timer");
    {
      std::unique_ptr<uiHost> h = openAtDefaults(idles ? fakeHost::offer{} : fakeHost::offer().withoutIdle());
      ASSERT_NE(h, nullptr);
      expectVST3Face(*h, "defaults_1x");
      h->x->ResetInput();
      const auto [x0, y0] = h->origin();
      h->x->FakeClick(x0 + 340, y0 + 141);  // the Listener Distance read-out, its number selected
      h->x->Sync();
      if (idles) h->idle(2);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_TRUE(h->x->FakeTap('c', XK_Control_L));
      h->x->Sync();
      if (idles) h->idle(2);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(app->Request(), std::optional<std::string>("1")) << "the editor serves the copied distance";
    }
    EXPECT_FALSE(uiModule::Mapped());
    EXPECT_EQ(app->Request(1000), std::nullopt) << "a clipboard owner outlived the module";
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; })) << "a thread outlived the module";
  }
}

}  // namespace
}  // namespace auralind::testing
