// With warm caches a repaint allocates nothing: faces, the drawing context,
// the looks and the glyph machinery are reused.
#include <gtest/gtest.h>

#include "panel/panelkit/fakes.h"
#include "panel/panelskin/brush.h"
#include "panel/fontstore/fonts.h"
#include "support/allocation_meter.h"

namespace pelmor::panelkit {
namespace {

using pelmor::testing::AllocationsDuring;

TEST(SteadyState, RepaintingTheDefaultLookAllocatesNothing) {
  for (double scale : {1.0, 2.0}) {
    testing::PanelFixture f;
    // A focused widget brings the focus drawing into the measured repaints.
    f.panel->focus = &f.w(0);
    // The image grows with the scale: 420 by 250 pixels at 1, 840 by 500 at 2. It is created
    // before measuring, so its own storage is not counted.
    panelskin::Image img(int(420 * scale), int(250 * scale));
    f.panel->Paint(img, scale);  // warm-up: faces, context, looks
    f.panel->Tick();
    EXPECT_EQ(AllocationsDuring([&] {
                for (int i = 0; i < 10; ++i) {
                  f.panel->Tick();
                  f.panel->Paint(img, scale);
                }
              }),
              0u)
        << scale;
  }
}

TEST(SteadyState, RepaintingAfterAValueChangedAllocatesNothing) {
  testing::PanelFixture f;
  panelskin::Image img(420, 250);
  auto changes = [&] {
    for (int i = 0; i < 10; ++i) {
      // Both runs step through the same ten values, 0 to 0.9, so the measured run shows no text
      // that the warm-up has not already drawn.
      f.params->values[2] = 0.1 * i;
      f.panel->Tick();
      f.panel->Paint(img, 1);
    }
  };
  changes();  // warm-up: the glyphs of every value text
  EXPECT_EQ(AllocationsDuring(changes), 0u);
}

TEST(SteadyState, CachedSkinPartsAndTextAllocateNothing) {
  panelskin::Brush b;
  // Brush, font and images are set up outside the frame; only the drawing calls are measured.
  b.Reset(2, panelskin::ParseFont(fontstore::LiberationSansBold(), 0.69));
  panelskin::Image plate(200, 100), face(200, 100);
  auto frame = [&] {
    b.Part(face, plate, 1, 42, [&](const panelskin::Image& part) { b.Text(part, raster::Color{255, 219, 137, 255}, "2.5 m", 40, 20, 14); }, 10, 10, 60, 20);
    b.Text(face, raster::Color{246, 244, 241, 255}, "Listener Distance", 50, 40, 13);
  };
  // The first frame may allocate, since it meets the part and both texts for the first time. The
  // ten that follow repeat it with identical arguments.
  frame();
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 10; ++i) frame();
            }),
            0u);
}

// Guards the tests above: a meter that counted nothing would report 0 and let them all pass.
TEST(SteadyState, TheCounterSeesAllocations) {
  EXPECT_GT(AllocationsDuring([] { panelskin::Image img(4, 4); }), 0u);
}

}  // namespace
}  // namespace pelmor::panelkit
