// The shipped bundle's editor as a DAW opens it: the module loaded with
// dlopen, its view embedded in a window of a private Xvfb server.
#include <gtest/gtest.h>

#include <memory>

#include "auralind/editor/hosted/dial_gesture.h"
#include "auralind/editor/hosted/editor_host.h"
#include "auralind/editor/hosted/golden_face.h"
#include "e2e/bundle_editor_fixture.h"

namespace auralind::testing {
namespace {

using namespace pelmor::vst3;

using BundleEditor = BundleEditorTest;

TEST_F(BundleEditor, TheEditorIs720By300AndAsksTheHostForTwiceThatAtScale2) {
  ASSERT_TRUE(host->open());
  EXPECT_EQ(host->viewSize(), (editorHost::size{720, 300}));
  expectFace(*host, FACE_GOLDEN_DIR, "defaults_1x");

  auto* scaling = Query<IPlugViewContentScaleSupport>(host->view());
  ASSERT_NE(scaling, nullptr);
  host->frame.resizes.clear();
  ASSERT_EQ(scaling->vtbl->setContentScaleFactor(scaling, 2), kResultOk);
  Release(scaling);
  ASSERT_EQ(host->frame.resizes.size(), 1u);
  const ViewRect asked = host->frame.resizes[0];
  EXPECT_EQ(asked.right - asked.left, 1440);
  EXPECT_EQ(asked.bottom - asked.top, 600);
  // The host confirmed with onSize: the window shows the face at twice the size.
  EXPECT_EQ(host->viewSize(), (editorHost::size{1440, 600}));
  host->tick();
  expectFace(*host, FACE_GOLDEN_DIR, "defaults_2x");
}

TEST_F(BundleEditor, ADialGestureReachesTheHostAndTheNextAudioBlock) {
  expectDialGestureReachesTheHostAndTheAudio(*host);
}

}  // namespace
}  // namespace auralind::testing
