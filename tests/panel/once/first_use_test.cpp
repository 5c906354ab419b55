// Fonts, the font library, the measuring cache and the manifest are made
// once per process: concurrent first users wait for one initialisation and
// all get its result. Each test is the first use of what it touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "panel/fontstore/manifest.h"
#include "panel/panelkit/canvas.h"
#include "panel/panelskin/image.h"

namespace pelmor::panelkit {
namespace {

constexpr int kThreads = 8;

template <class F>
void together(F&& fn) {
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&fn, i] { fn(i); });
  for (std::thread& t : threads) t.join();
}

TEST(FirstUse, TypefacesAndMeasuringAreMadeOnceForAllThreads) {
  std::vector<const panelskin::Font*> regular(kThreads), bold(kThreads);
  std::vector<double> widths(kThreads);
  together([&](int i) {
    widths[size_t(i)] = textWidth(i % 2 == 0, "Listener Distance", 12);
    regular[size_t(i)] = &typeface(false);
    bold[size_t(i)] = &typeface(true);
  });
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(regular[size_t(i)], regular[0]);
    EXPECT_EQ(bold[size_t(i)], bold[0]);
    EXPECT_EQ(widths[size_t(i)], widths[size_t(i % 2)]);
  }
  EXPECT_NE(regular[0], bold[0]);
  EXPECT_GT(widths[1], 80);
}

TEST(FirstUse, CanvasesOnSeveralThreadsDrawTheSameText) {
  // Thread i draws regular or bold (i % 2) at scale 1 or 2 ((i / 2) % 2):
  // threads i and i + 4 draw the same picture.
  std::vector<panelskin::Image> images;
  for (int i = 0; i < kThreads; ++i) images.emplace_back(240, 80);
  together([&](int i) {
    canvas c;
    c.target(images[size_t(i)], 1 + (i / 2) % 2);
    c.text(i % 2 == 1, alignLeft, raster::Color{255, 255, 255, 255}, "1.52 kHz", 4, 16, 12);
  });
  const size_t bytes = 240 * 80 * 4;
  for (size_t i = 4; i < kThreads; ++i) {
    EXPECT_TRUE(std::equal(images[i].Pixels(), images[i].Pixels() + bytes, images[i - 4].Pixels())) << i;
  }
  EXPECT_FALSE(std::equal(images[0].Pixels(), images[0].Pixels() + bytes, images[1].Pixels()));
}

TEST(FirstUse, TheManifestIsParsedOnce) {
  std::vector<const std::vector<fontstore::Entry>*> seen(kThreads);
  together([&](int i) { seen[size_t(i)] = &fontstore::Manifest(); });
  for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(seen[0]->size(), 22u);
}

}  // namespace
}  // namespace pelmor::panelkit
