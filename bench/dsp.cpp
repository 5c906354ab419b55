// Throughput of the cancellation cascade and of every kernel implementation
// this machine runs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "auralind/cascade/block_kernels.h"
#include "auralind/cascade/cascade.h"
#include "core/cpu/features.h"
#include "dsp/biquad/biquad_kernels.h"
#include "dsp/design/shelf.h"
#include "dsp/vecmath/vecmath.h"

namespace {

namespace vm = pelmor::dsp::vecmath;
namespace bq = pelmor::dsp::biquad;

constexpr size_t kBlock = 512;

std::vector<float> noiseF(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<float> v(n);
  for (float& x : v) x = u(rng);
  return v;
}

std::vector<double> noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

// Stereo blocks of 512 at 48 kHz through the default cascade with 1, 8 or 16
// steps. "realtime_48k" is seconds of audio processed per second.
void BM_Cascade(benchmark::State& state) {
  auralind::cascade c;
  c.init();
  c.setRate(48000);
  c.setStages(static_cast<int>(state.range(0)));
  const std::vector<float> inL = noiseF(kBlock, 1), inR = noiseF(kBlock, 2);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    for (size_t i = 0; i < kBlock; ++i) {
      const auralind::stereoSample s = c.process(inL[i], inR[i]);
      outL[i] = s.left;
      outR[i] = s.right;
    }
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["stereo_samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
  state.counters["realtime_48k"] = benchmark::Counter(samples / 48000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cascade)->Arg(1)->Arg(8)->Arg(16);

// The same through processBlock, which gives the same samples, and through
// each block kernel this machine runs (processBlock runs the best of them).
void runCascadeBlocks(benchmark::State& state, auralind::blockFunction run) {
  auralind::cascade c;
  c.init();
  c.setRate(48000);
  c.setStages(static_cast<int>(state.range(0)));
  const std::vector<float> inL = noiseF(kBlock, 1), inR = noiseF(kBlock, 2);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    run(c, inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["stereo_samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
  state.counters["realtime_48k"] = benchmark::Counter(samples / 48000, benchmark::Counter::kIsRate);
}

void BM_CascadeBlock(benchmark::State& state) {
  runCascadeBlocks(state, [](auralind::cascade& c, const float* inL, const float* inR, float* outL, float* outR,
                             int n) { c.processBlock(inL, inR, outL, outR, n); });
}
BENCHMARK(BM_CascadeBlock)->Arg(1)->Arg(8)->Arg(16);

void setItems(benchmark::State& state, size_t n) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_Biquad(benchmark::State& state, bq::OpEntry k) {
  const bq::Coefficients c = pelmor::dsp::design::HighShelf(1400, -10, 0.354, 48000);
  std::vector<double> buf = noise(kBlock, 3);
  bq::State s;
  for (auto _ : state) {
    s = k.Process(c, s.d0, s.d1, buf);
    benchmark::DoNotOptimize(buf.data());
  }
  setItems(state, kBlock);
}

struct Buffers {
  std::vector<double> a = noise(kBlock, 4), b = noise(kBlock, 5), c = noise(kBlock, 6), dst = noise(kBlock, 7);
  std::vector<float> re = noiseF(kBlock, 8), im = noiseF(kBlock, 9), acc = noiseF(kBlock, 10),
                     w = noiseF(kBlock, 11);
  vm::DitherState dither{};
  int pos = 0;
  Buffers() {
    for (size_t i = 0; i < dither.size(); ++i) dither[i] = static_cast<uint32_t>(i * 2654435761u);
  }
};

using VecKernel = void (*)(const vm::OpEntry&, Buffers&);

void BM_Vecmath(benchmark::State& state, vm::OpEntry e, VecKernel kernel) {
  Buffers buf;
  for (auto _ : state) {
    kernel(e, buf);
    benchmark::DoNotOptimize(buf.dst.data());
    benchmark::DoNotOptimize(buf.acc.data());
    benchmark::ClobberMemory();
  }
  setItems(state, kBlock);
}

const struct {
  const char* name;
  VecKernel run;
} kVecKernels[] = {
    {"AddBlock", [](const vm::OpEntry& e, Buffers& b) { e.AddBlock(b.dst, b.a, b.b); }},
    {"MulBlock", [](const vm::OpEntry& e, Buffers& b) { e.MulBlock(b.dst, b.a, b.b); }},
    {"ScaleBlockInPlace", [](const vm::OpEntry& e, Buffers& b) { e.ScaleBlockInPlace(b.dst, 0.999); }},
    {"MulAddBlock", [](const vm::OpEntry& e, Buffers& b) { e.MulAddBlock(b.dst, b.a, b.b, b.c); }},
    {"AddScaledBlockInPlace", [](const vm::OpEntry& e, Buffers& b) { e.AddScaledBlockInPlace(b.dst, b.a, 0.5); }},
    {"MaxAbs", [](const vm::OpEntry& e, Buffers& b) { benchmark::DoNotOptimize(e.MaxAbs(b.a)); }},
    {"Sum", [](const vm::OpEntry& e, Buffers& b) { benchmark::DoNotOptimize(e.Sum(b.a)); }},
    {"DotProduct", [](const vm::OpEntry& e, Buffers& b) { benchmark::DoNotOptimize(e.DotProduct(b.a, b.b)); }},
    {"Magnitude", [](const vm::OpEntry& e, Buffers& b) { e.Magnitude(b.dst, b.a, b.b); }},
    {"Power", [](const vm::OpEntry& e, Buffers& b) { e.Power(b.dst, b.a, b.b); }},
    {"GenerateTPDF", [](const vm::OpEntry& e, Buffers& b) { b.pos = e.GenerateTPDF(b.dst, 1e-9, b.dither, b.pos); }},
    {"RotateDecayComplexF32",
     [](const vm::OpEntry& e, Buffers& b) { e.RotateDecayComplexF32(b.re, b.im, 0.8f, 0.6f, 1.0f); }},
    {"RotateDecayAccumulateF32",
     [](const vm::OpEntry& e, Buffers& b) { e.RotateDecayAccumulateF32(b.acc, b.re, b.im, 0.8f, 0.6f, 1.0f, b.w); }},
};

}  // namespace

int main(int argc, char** argv) {
  for (const auralind::blockKernel& k : pelmor::cpu::Runnable(auralind::blockKernels())) {
    benchmark::RegisterBenchmark(("BM_CascadeKernel/" + std::string(k.Name)).c_str(), runCascadeBlocks, k.Run)
        ->Arg(1)
        ->Arg(8)
        ->Arg(16);
  }
  for (const bq::OpEntry& k : bq::Kernels().Supported()) {
    benchmark::RegisterBenchmark(("BM_Biquad/" + std::string(k.Name)).c_str(), BM_Biquad, k);
  }
  for (const auto& kernel : kVecKernels) {
    for (const vm::OpEntry& e : vm::Registry().Supported()) {
      benchmark::RegisterBenchmark(("BM_Vecmath/" + std::string(kernel.name) + "/" + std::string(e.Name)).c_str(),
                                   BM_Vecmath, e, kernel.run);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
