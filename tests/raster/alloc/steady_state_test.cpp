// After warm-up, drawing allocates nothing: cells, scanlines, paths and the
// stroker's vertex buffers are reused.
//
// The replaced operator new takes its memory from malloc, so the deletes
// free it; the compiler cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <new>
#include <vector>

#include "raster/context/context.h"
#include "raster/scene.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace pelmor::raster {
namespace {

long allocationsDuring(const std::function<void()>& fn) {
  allocations = 0;
  counting = true;
  fn();
  counting = false;
  return allocations.load();
}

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
  EXPECT_EQ(allocationsDuring([&] {
              for (int i = 0; i < 20; ++i) frame();
            }),
            0);
}

TEST(SteadyState, TheCounterSeesAllocations) {
  EXPECT_GT(allocationsDuring([] { std::vector<int> v(100); }), 0);
}

}  // namespace
}  // namespace pelmor::raster
