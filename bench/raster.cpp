// Fills and strokes per second for the editor's typical shapes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "raster/context/drawing_context.h"

namespace {

using pelmor::raster::Color;
using pelmor::raster::Context;
using pelmor::raster::Image;

constexpr Color kBackground{29, 29, 31, 255};
constexpr Color kAccent{242, 169, 59, 255};
constexpr Color kBody{50, 50, 54, 255};
constexpr Color kBorder{67, 67, 72, 255};

// The editor's 720 x 300 frame at scale 1.
struct Frame {
  Frame() : px(720 * 300 * 4), image(pelmor::raster::NewImage(px, 720, 300, 720 * 4)),
            ctx(pelmor::raster::NewContextForImage(&image)) {
    ctx->Clear(kBackground);
  }
  std::vector<uint8_t> px;
  Image image;
  std::unique_ptr<Context> ctx;
};

// A dial's value arc: radius 26, 3 pi / 2 radians, width r / 5, as the
// panel draws it (85 points with round caps and joins).
void strokeDialArc(Context& ctx, double cx, double cy) {
  constexpr double pi = std::numbers::pi;
  const double r = 26, from = 3 * pi / 4, to = 9 * pi / 4;
  const int n = int(std::ceil((to - from) * r / 1.5));
  ctx.SetStrokeColor(kAccent);
  ctx.SetLineWidth(r / 5);
  ctx.BeginPath();
  for (int k = 0; k <= n + 2; ++k) {
    const double a = from + k * (to - from) / (n + 2);
    if (k == 0) {
      ctx.MoveTo(cx + r * std::cos(a), cy + r * std::sin(a));
    } else {
      ctx.LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
    }
  }
  ctx.Stroke();
}

void BM_StrokeDialArc(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    strokeDialArc(*f.ctx, 100.3, 120.6);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrokeDialArc);

void BM_Clear720x300(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    f.ctx->Clear(kBackground);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(f.px.size()));
}
BENCHMARK(BM_Clear720x300);

// A control box: one-unit border and body, 120 x 24 with radius 4.
void BM_FillRoundedBox(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    f.ctx->SetColor(kBorder);
    f.ctx->FillRoundedRectangle(200.5, 100.5, 120, 24, 4);
    f.ctx->SetColor(kBody);
    f.ctx->FillRoundedRectangle(201.5, 101.5, 118, 22, 3);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillRoundedBox);

// A dial body: a filled circle of radius 0.72 * 26.
void BM_FillDialBody(benchmark::State& state) {
  Frame f;
  f.ctx->SetColor(kBody);
  for (auto _ : state) {
    f.ctx->FillCircle(100.3, 120.6, 0.72 * 26);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillDialBody);

}  // namespace

BENCHMARK_MAIN();
