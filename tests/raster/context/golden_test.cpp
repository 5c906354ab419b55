// Whole pictures compared byte for byte with PNGs under golden/. Run with
// RASTER_UPDATE_GOLDEN=1 to write the current pictures as the new goldens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "raster/context/context.h"
#include "raster/scene.h"
#include "support/golden.h"

namespace pelmor::raster {
namespace {

void expectMatchesGolden(const std::string& name, int w, int h, const std::function<void(Context&)>& draw) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
  Image img = NewImage(px, w, h, w * 4);
  auto ctx = NewContextForImage(&img);
  draw(*ctx);
  pelmor::testing::ExpectMatchesGolden(RASTER_GOLDEN_DIR, name, w, h, px);
}

TEST(GoldenPicture, ShapesMatchTheGolden) {
  expectMatchesGolden("shapes", 200, 120, [](Context& ctx) { testing::DrawShapes(ctx); });
}

TEST(GoldenPicture, DialMatchesTheGolden) {
  expectMatchesGolden("dial", 160, 160, [](Context& ctx) { testing::DrawDial(ctx, 2, 0.62); });
}

TEST(GoldenPicture, DialAtUnitScaleMatchesTheGolden) {
  expectMatchesGolden("dial_small", 80, 80, [](Context& ctx) { testing::DrawDial(ctx, 1, 0.2); });
}

}  // namespace
}  // namespace pelmor::raster
