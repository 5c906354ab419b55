// The crosstalk editor inside a host, the module linked into the test: the
// face the window shows for characteristic settings at both scales,
// changes made by the host (automation, a program change) showing on the
// next tick, and a dial gesture reaching the host and the audio.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "auralind/editor/hosted/dial_gesture.h"
#include "auralind/editor/hosted/editor_host.h"
#include "auralind/editor/hosted/golden_face.h"

extern "C" pelmor::vst3::IPluginFactory* GetPluginFactory();

namespace auralind::testing {
namespace {

using settings = std::vector<std::pair<vst3::ParamID, double>>;

struct heldFactory {
  vst3::IPluginFactory* f = GetPluginFactory();
  ~heldFactory() { f->vtbl->release(f); }
};

class HostedCrosstalkEditor : public ::testing::Test {
 protected:
  void SetUp() override { PELMOR_REQUIRE_XVFB(); }
  std::unique_ptr<editorHost> newHost() {
    auto h = std::make_unique<editorHost>(factory.f);
    return h->ready() ? std::move(h) : nullptr;
  }
  heldFactory factory;
};

// Normalised host values.
const struct {
  const char* name;
  settings set;
} kFaces[] = {
    {"defaults", {}},
    {"tavrins_space", {{kProgramID, 1}}},
    {"sixteen_steps_0db", {{kStepsID, 1}, {kAttenuationID, 1}}},
    {"bypass", {{kBypassID, 1}}},
    {"nearest", {{kSpeakerID, 0}, {kListenerID, 0}}},
    {"farthest", {{kSpeakerID, 1}, {kListenerID, 1}}},
};

TEST_F(HostedCrosstalkEditor, TheWindowShowsTheFaceOfEachSettingAtBothScales) {
  for (float scale : {1.0f, 2.0f}) {
    for (const auto& f : kFaces) {
      SCOPED_TRACE(std::string(f.name) + " at scale " + std::to_string(int(scale)));
      std::unique_ptr<editorHost> h = newHost();
      ASSERT_NE(h, nullptr);
      for (const auto& [id, v] : f.set) h->setParameter(id, v);
      // A program chosen while processing takes effect with the next block.
      h->process(64, false);
      ASSERT_TRUE(h->open(scale));
      expectFace(*h, FACE_GOLDEN_DIR, std::string(f.name) + (scale == 1 ? "_1x" : "_2x"));
    }
  }
}

TEST_F(HostedCrosstalkEditor, HostChangesShowOnTheNextTickWithoutEditsFromTheEditor) {
  std::unique_ptr<editorHost> h = newHost();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->open());
  expectFace(*h, FACE_GOLDEN_DIR, "defaults_1x");
  h->handler.calls.clear();

  // A program change the host sends through its controller; audio goes on.
  h->setParameter(kProgramID, 1);
  h->process(64, false);
  h->tick();
  expectFace(*h, FACE_GOLDEN_DIR, "tavrins_space_1x");

  // Back to the first program, then automation inside a process call.
  h->setParameter(kProgramID, 0);
  h->process(64, false);
  h->tick();
  expectFace(*h, FACE_GOLDEN_DIR, "defaults_1x");
  h->process(64, false, {{kStepsID, 1}, {kAttenuationID, 1}});
  h->tick();
  expectFace(*h, FACE_GOLDEN_DIR, "sixteen_steps_0db_1x");

  // The host's own controls: the Bypass button of its plug-in strip.
  h->process(64, false, {{kStepsID, 7.0 / 15}, {kAttenuationID, h->normalizedOf(kAttenuationID, -6)}});
  h->setParameter(kBypassID, 1);
  h->tick();
  expectFace(*h, FACE_GOLDEN_DIR, "bypass_1x");

  for (const auto& c : h->handler.calls) {
    EXPECT_TRUE(c.what != "beginEdit" && c.what != "performEdit" && c.what != "endEdit")
        << c.what << " " << c.id << " from the editor";
  }
}

TEST_F(HostedCrosstalkEditor, ADialGestureReachesTheHostAndTheNextAudioBlock) {
  std::unique_ptr<editorHost> h = newHost();
  ASSERT_NE(h, nullptr);
  expectDialGestureReachesTheHostAndTheAudio(*h);
}

}  // namespace
}  // namespace auralind::testing
