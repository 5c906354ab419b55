/*
 * Tests the panel as a real editor window on an X server: a panel is opened as a view, attached,
 * and the pixels read back from its child window are compared with what a second, identical panel
 * paints off screen. Both panels read the same parameter store, so a value changed by a test
 * changes the picture in both. Each test calls open() before attach(), and sets the scale between
 * the two when it needs one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "panel/panelkit/editor.h"
#include "panel/editor/window_pixels.h"
#include "panel/panelkit/fakes.h"
#include "ui/editorkit/kit_fixture.h"

namespace pelmor::panelkit {
namespace {

using plugin::EditorSize;

// Counts attachments through the layout's callbacks.
class CountingInput final : public Input {
 public:
  int cancels = 0;
  void Cancel() override { ++cancels; }
  bool Event(Window&, const editorkit::Event&) override { return false; }
};

class PanelView : public editorkit::KitTest {
 public:
  // A view of the test layout; `expected` is an identical panel that
  // paints what the window should show.
  void open() {
    // The callbacks go only to the panel in the view; `expected` is built without them, so it
    // cannot disturb the counters.
    Layout l = testing::TestLayout();
    l.Input = input;
    l.OnAttach = [this] { ++attaches; };
    core::Result<std::unique_ptr<Panel>> p = Panel::New(params, source, l);
    ASSERT_TRUE(p.Ok()) << p.Err().Text();
    v = NewView(runtime.Context(), std::move(p).Value());
    ASSERT_NE(v, nullptr);
    runtime.view = v.get();
    expected = std::move(Panel::New(params, source, testing::TestLayout())).Value();
  }

  // Waits (bounded) until the view's window shows what `expected` paints
  // at `scale`, then compares every pixel.
  void expectWindowShowsThePanel(double scale) {
    // The layout is 420 x 250 logical units, so scale 2 reads back 840 x 500 pixels.
    const int w = int(420 * scale), h = int(250 * scale);
    panelskin::Image want(w, h);
    expected->Paint(want, scale);
    ASSERT_EQ(children().size(), 1u);
    const xcb_window_t child = children()[0];
    ASSERT_EQ(host->Depth(child), 24) << "the test server runs at depth 24";
    size_t differing = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The window is painted asynchronously, so a mismatch is retried every 10 ms. At least one
    // comparison runs, and on timeout the last count is kept and fails the check below.
    while (true) {
      const std::vector<uint8_t> got = host->GetImage(child, w, h);  // B, G, R, X per pixel
      ASSERT_EQ(got.size(), size_t(w) * size_t(h) * 4);
      differing = testing::DifferingPixels(got, want);
      if (differing == 0 || std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(differing, 0u) << "pixels that differ from the panel's own paint at scale " << scale;
  }

  testing::FakeSource source;
  // Must stay declared after `source`: this initialiser fills it, and members are initialised in
  // declaration order.
  std::shared_ptr<testing::FakeParams> params = [this] {
    auto p = std::make_shared<testing::FakeParams>();
    testing::AddTestParameters(source, *p);
    return p;
  }();
  std::shared_ptr<CountingInput> input = std::make_shared<CountingInput>();
  int attaches = 0;
  std::unique_ptr<Panel> expected;
};

TEST_F(PanelView, TheTestLayoutOpensAsAnEditorViewShowingItsFace) {
  open();
  EXPECT_TRUE(v->SupportsPlatform(plugin::kX11EmbedPlatform));
  EXPECT_EQ(v->InitialSize(), (EditorSize{420, 250}));
  ASSERT_FALSE(attach());
  EXPECT_EQ(attaches, 1);
  expectWindowShowsThePanel(1);

  // Host automation appears at the next tick.
  params->values[2] = 0.9;
  ASSERT_TRUE(runtime.Tick());
  expectWindowShowsThePanel(1);

  v->Remove();
  EXPECT_EQ(input->cancels, 1);
  EXPECT_TRUE(children().empty());
}

TEST_F(PanelView, TheHostScalesTheWholeFace) {
  open();
  // Set before attaching, so the window is created at the scaled size.
  ASSERT_FALSE(dynamic_cast<plugin::ScalableEditor&>(*v).SetScaleFactor(2));
  EXPECT_EQ(v->InitialSize(), (EditorSize{840, 500}));
  ASSERT_FALSE(attach());
  expectWindowShowsThePanel(2);
  // 800 x 500 differs from the current 840 x 500, so the request is refused with an error.
  EXPECT_EQ(v->Resize(EditorSize{800, 500}).Text(), "editorkit: the editor has a fixed size");
}

TEST_F(PanelView, ReattachingStartsAFreshAttachment) {
  open();
  ASSERT_FALSE(attach());
  v->Remove();
  ASSERT_FALSE(attach());
  // The counters run across both attachments: two attaches, but one cancel, because the second
  // attachment is still open here.
  EXPECT_EQ(attaches, 2);
  EXPECT_EQ(input->cancels, 1);
  expectWindowShowsThePanel(1);
}

TEST(NewView, NoPanelGivesNoView) { EXPECT_EQ(NewView(plugin::EditorContext{}, nullptr), nullptr); }

}  // namespace
}  // namespace pelmor::panelkit
