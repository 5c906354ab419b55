// The native window against a private Xvfb server: frames presented (converted,
// sent in PutImage strips and drawn by the server) at the editor's size and
// twice it, on a 24-bit and a 16-bit screen, and an idle event pump.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/xvfb.h"
#include "ui/native/pixfmt/row_kernels.h"
#include "ui/native/pixfmt/visual.h"
#include "ui/native/window.h"
#include "core/cpu/features.h"

namespace {

using namespace pelmor;

// One server, host client and parent window per screen depth.
struct Screen {
  std::unique_ptr<testing::XvfbServer> server;
  std::unique_ptr<testing::XClient> host;
  xcb_window_t parent = 0;
};

Screen* screenOf(int depth) {
  static std::map<int, Screen> screens;
  auto it = screens.find(depth);
  if (it != screens.end()) return it->second.server ? &it->second : nullptr;
  Screen& s = screens[depth];
  s.server = testing::XvfbServer::Start("1600x1200x" + std::to_string(depth));
  if (!s.server) return nullptr;
  s.host = testing::XClient::Connect(s.server->Display());
  if (!s.host) return nullptr;
  s.parent = s.host->CreateWindow(1500, 700);
  return &s;
}

std::shared_ptr<native::Window> openOn(benchmark::State& state, int depth, int w, int h) {
  Screen* s = screenOf(depth);
  if (s == nullptr) {
    state.SkipWithError("Xvfb is not available");
    return nullptr;
  }
  testing::DisplayScope scope(s->server->Display());
  native::Options o;
  o.Width = w;
  o.Height = h;
  o.Input = native::InputKeyboard | native::InputFocus;
  o.Handler = [](native::Window&, const native::Event&) { return false; };
  auto win = native::Window::Open(native::PlatformX11, s->parent, o);
  if (!win.Ok()) {
    state.SkipWithError(win.Err().String().c_str());
    return nullptr;
  }
  return *win;
}

std::vector<uint8_t> frame(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 2654435761u >> 13);
  return px;
}

// Present and a round trip: the server has drawn the frame when an iteration ends.
void BM_Present(benchmark::State& state) {
  const int depth = int(state.range(0));
  const int w = int(state.range(1));
  const int h = int(state.range(2));
  auto win = openOn(state, depth, w, h);
  if (!win) return;
  std::vector<uint8_t> px = frame(w, h);
  const core::ImageView img = core::ImageView::Packed(px, w, h);
  for (auto _ : state) {
    if (win->Present(img)) state.SkipWithError("present failed");
    win->Pump(0);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(px.size()));
  win->Close();
}
BENCHMARK(BM_Present)
    ->ArgNames({"depth", "w", "h"})
    ->Args({24, 720, 300})
    ->Args({24, 1440, 600})
    ->Args({16, 720, 300})
    ->Args({16, 1440, 600})
    ->Unit(benchmark::kMicrosecond);

// A pump with no events waiting: one GetInputFocus round trip.
void BM_IdlePump(benchmark::State& state) {
  auto win = openOn(state, 24, 720, 300);
  if (!win) return;
  win->Pump(256);
  for (auto _ : state) benchmark::DoNotOptimize(win->Pump(256));
  win->Close();
}
BENCHMARK(BM_IdlePump)->Unit(benchmark::kMicrosecond);

// The floor of the idle pump: a bare GetInputFocus round trip of another client.
void BM_ServerRoundTrip(benchmark::State& state) {
  Screen* s = screenOf(24);
  if (s == nullptr) {
    state.SkipWithError("Xvfb is not available");
    return;
  }
  for (auto _ : state) s->host->Sync();
}
BENCHMARK(BM_ServerRoundTrip)->Unit(benchmark::kMicrosecond);

// Conversion alone, 720 × 300: the fast path and the general (5-6-5) path.
void BM_Convert(benchmark::State& state) {
  const bool fast = state.range(0) != 0;
  const native::pixfmt::Visual v = fast ? native::pixfmt::Visual{24, 32, 32, false, 0xFF0000, 0xFF00, 0xFF}
                                        : native::pixfmt::Visual{16, 16, 32, false, 0xF800, 0x07E0, 0x001F};
  std::vector<uint8_t> px = frame(720, 300);
  std::vector<uint8_t> dst(size_t(v.Stride(720)) * 300);
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.Convert(core::ImageView::Packed(px, 720, 300), 720, dst, 300, 0, 300));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(px.size()));
}
BENCHMARK(BM_Convert)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Each row kernel of the fast path over one 720 × 300 frame.
void BM_RowKernel(benchmark::State& state) {
  const auto kernels = native::pixfmt::RowKernels();
  const native::pixfmt::RowKernel& k = kernels[size_t(state.range(0))];
  if (!cpu::Supports(k.SIMDLevel)) {
    state.SkipWithError("not supported here");
    return;
  }
  state.SetLabel(std::string(k.Name));
  std::vector<uint8_t> px = frame(720, 300);
  std::vector<uint8_t> dst(px.size());
  for (auto _ : state) {
    k.Run(px.data(), dst.data(), 720 * 300, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(px.size()));
}
BENCHMARK(BM_RowKernel)->DenseRange(0, int(native::pixfmt::RowKernels().size()) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
