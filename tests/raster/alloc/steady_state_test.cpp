// After warm-up, drawing allocates nothing: cells, scanlines, paths and the
// stroker's vertex buffers are reused.
#include <gtest/gtest.h>

#include <vector>

#include "raster/context/context.h"
#include "raster/scene.h"
#include "support/allocation_meter.h"

namespace pelmor::raster {
namespace {

using pelmor::testing::AllocationsDuring;

TEST(SteadyState, RepaintingAFrameAllocatesNothing) {
  std::vector<uint8_t> px(720 * 300 * 4);
  Image img = NewImage(px, 720, 300, 720 * 4);
  auto ctx = NewContextForImage(&img);
  auto frame = [&] {
    testing::DrawShapes(*ctx);
    testing::DrawDial(*ctx, 2, 0.7);
    ctx->SetColor(testing::kAccent);
    ctx->FillRoundedRectangle(300, 100, 300, 150, 12);
    ctx->FillCircle(500, 150, 120);
  };
  frame();  // warm-up: the buffers grow to their working size
  frame();
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 20; ++i) frame();
            }),
            0u);
}

TEST(SteadyState, TheCounterSeesAllocations) {
  EXPECT_GT(AllocationsDuring([] { std::vector<int> v(100); }), 0u);
}

}  // namespace
}  // namespace pelmor::raster
