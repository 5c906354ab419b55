/*
 * Builds reproducible pixel data and opens windows whose events land in the fixture's log. A
 * failed open records a test failure and yields null, so callers check the pointer before using
 * it.
 */
#include "ui/native/native_fixture.h"

namespace pelmor::native {

std::vector<uint8_t> testPattern(int width, int height, uint32_t seed) {
  std::vector<uint8_t> pix(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < pix.size(); i += 4) {
    // Unsigned 32-bit arithmetic wraps, so the same seed gives the same bytes on each run.
    seed = seed * 1664525u + 1013904223u;
    pix[i + 0] = uint8_t(seed >> 24);
    pix[i + 1] = uint8_t(seed >> 16);
    pix[i + 2] = uint8_t(seed >> 8);
    pix[i + 3] = uint8_t(seed);
  }
  return pix;
}

std::shared_ptr<Window> NativeTest::open(int width, int height, InputMask input, xcb_window_t in,
                                         const std::string& title) {
  Options o;
  o.Width = width;
  o.Height = height;
  o.Input = input;
  o.Title = title;
  o.Handler = log.handler();
  auto w = Window::Open(PlatformX11, in != 0 ? in : parent, o);
  EXPECT_TRUE(w.Ok()) << w.Err().Text();
  if (!w.Ok()) return nullptr;
  return *w;
}

}  // namespace pelmor::native
