// Whole pictures compared byte for byte with PNGs under golden/. Run with
// RASTER_UPDATE_GOLDEN=1 to write the current pictures as the new goldens.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "raster/context/drawing_context.h"
#include "raster/scene.h"

namespace pelmor::raster {
namespace {

std::string goldenPath(const std::string& name) {
  return std::string(RASTER_GOLDEN_DIR) + "/" + name + ".png";
}

bool updating() {
  const char* v = std::getenv("RASTER_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

void writePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& px) {
  ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4), 0) << path;
}

void expectMatchesGolden(const std::string& name, int w, int h,
                         const std::function<void(Context&)>& draw) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
  Image img = NewImage(px, w, h, w * 4);
  auto ctx = NewContextForImage(&img);
  draw(*ctx);

  const std::string path = goldenPath(name);
  if (updating()) {
    writePNG(path, w, h, px);
    GTEST_SKIP() << "wrote " << path;
  }
  int gw = 0, gh = 0, channels = 0;
  stbi_uc* golden = stbi_load(path.c_str(), &gw, &gh, &channels, 4);
  ASSERT_NE(golden, nullptr) << "missing " << path << "; run with RASTER_UPDATE_GOLDEN=1";
  std::vector<uint8_t> want(golden, golden + size_t(gw) * size_t(gh) * 4);
  stbi_image_free(golden);
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  size_t diffs = 0;
  size_t first = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    if (px[i] != want[i] && diffs++ == 0) first = i;
  }
  if (diffs > 0) {
    const std::string actual = ::testing::TempDir() + name + ".actual.png";
    writePNG(actual, w, h, px);
    ADD_FAILURE() << name << ": " << diffs << " bytes differ, first at pixel ("
                  << (first / 4) % size_t(w) << ", " << (first / 4) / size_t(w)
                  << "); picture written to " << actual;
  }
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
