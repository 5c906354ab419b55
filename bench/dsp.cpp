// Throughput of the cancellation cascade and of every kernel implementation
// this machine runs, against this core's add and multiply limit; the
// plug-in module's cost per host block size and per parameter change.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "auralind/cascade/block_kernels.h"
#include "auralind/cascade/cascade.h"
#include "core/cpu/features.h"
#include "dsp/biquad/biquad_kernels.h"
#include "dsp/design/shelf.h"
#include "dsp/vecmath/vecmath.h"
#include "tools/pluginhost/parameter_changes.h"
#include "tools/pluginhost/plugin.h"

namespace {

namespace pluginhost = pelmor::pluginhost;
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

constexpr double kRate = 48000;

// The per-sample counters of a cascade benchmark: time per stereo sample
// and seconds of 48 kHz audio per second.
void setSampleCounters(benchmark::State& state, double samples) {
  state.counters["time/sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_48k"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
}

std::unique_ptr<auralind::cascade> madeCascade(int steps) {
  auto c = std::make_unique<auralind::cascade>();
  c->init();
  c->setRate(kRate);
  c->setStages(steps);
  return c;
}

// Blocks of 512 at 48 kHz through the default cascade with 1 to 16 steps,
// sample by sample.
void BM_Cascade(benchmark::State& state) {
  const std::unique_ptr<auralind::cascade> c = madeCascade(static_cast<int>(state.range(0)));
  const std::vector<float> inL = noiseF(kBlock, 1), inR = noiseF(kBlock, 2);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    for (size_t i = 0; i < kBlock; ++i) {
      const auralind::stereoSample s = c->process(inL[i], inR[i]);
      outL[i] = s.left;
      outR[i] = s.right;
    }
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  setSampleCounters(state, static_cast<double>(state.iterations()) * kBlock);
}
BENCHMARK(BM_Cascade)->Arg(1)->Arg(4)->Arg(8)->Arg(16);

// The same through a block kernel, which gives the same samples.
void runCascadeBlocks(benchmark::State& state, auralind::blockFunction run) {
  const std::unique_ptr<auralind::cascade> c = madeCascade(static_cast<int>(state.range(0)));
  const std::vector<float> inL = noiseF(kBlock, 1), inR = noiseF(kBlock, 2);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    run(*c, inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  setSampleCounters(state, static_cast<double>(state.iterations()) * kBlock);
}

// processBlock: the best kernel this machine runs.
void BM_CascadeBlock(benchmark::State& state) {
  runCascadeBlocks(state, [](auralind::cascade& c, const float* inL, const float* inR, float* outL, float* outR,
                             int n) { c.processBlock(inL, inR, outL, outR, n); });
}
BENCHMARK(BM_CascadeBlock)->Arg(1)->Arg(4)->Arg(8)->Arg(16);

// Samples per timed run of the cascade or of the module.
constexpr int kRunSamples = 4096;

// 16 steps over kRunSamples samples in blocks of `block`, straight through
// processBlock.
class blockSizeRun {
 public:
  void run(int block) {
    for (int start = 0; start < kRunSamples; start += block) {
      c_->processBlock(inL_.data() + start, inR_.data() + start, outL_.data() + start, outR_.data() + start, block);
    }
    benchmark::DoNotOptimize(outL_.data());
    benchmark::ClobberMemory();
  }

 private:
  std::unique_ptr<auralind::cascade> c_ = madeCascade(16);
  std::vector<float> inL_ = noiseF(kRunSamples, 1), inR_ = noiseF(kRunSamples, 2),
                     outL_ = std::vector<float>(kRunSamples), outR_ = std::vector<float>(kRunSamples);
};

// processBlock at 16 steps in blocks of `block`: the kernel's own cost per
// block size, without the module around it.
void BM_CascadeBlockSize(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  blockSizeRun cascade;
  for (auto _ : state) cascade.run(block);
  setSampleCounters(state, static_cast<double>(state.iterations()) * kRunSamples);
}
BENCHMARK(BM_CascadeBlockSize)->Arg(512)->Arg(128)->Arg(64)->Arg(32)->Arg(4)->Arg(3)->Arg(2)->Arg(1)->ArgName("block");

// This core's throughput of independent four-wide 64-bit adds and
// multiplies, half each (the cascade's own mix): six chains of each, enough
// to cover their latency and few enough to stay in registers.
constexpr double kOpsPerRound = 12;
#define AURALIND_CHAINS(X) X(0) X(1) X(2) X(3) X(4) X(5)
__attribute__((target("avx2"), noinline)) void addMulRounds(int64_t rounds) {
  __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1);
  asm volatile("" : "+x"(zero), "+x"(one));
#define AURALIND_START(j)                                               \
  __m256d a##j = _mm256_set1_pd(1 + j), m##j = _mm256_set1_pd(2 + j); \
  asm volatile("" : "+x"(a##j), "+x"(m##j));
  AURALIND_CHAINS(AURALIND_START)
  for (int64_t i = 0; i < rounds; ++i) {
#define AURALIND_ROUND(j)             \
  a##j = _mm256_add_pd(a##j, zero); \
  m##j = _mm256_mul_pd(m##j, one);
    AURALIND_CHAINS(AURALIND_ROUND)
  }
#define AURALIND_KEEP(j) asm volatile("" ::"x"(a##j), "x"(m##j));
  AURALIND_CHAINS(AURALIND_KEEP)
#undef AURALIND_START
#undef AURALIND_ROUND
#undef AURALIND_KEEP
}
#undef AURALIND_CHAINS

// Adds and multiplies (four-wide) per stereo sample of the cascade at 16
// steps: 2 output gains + 32 stages · 30 (shelf and gain 11, interpolation
// 19) = 962 lanes of operations.
constexpr double kCascadeLaneOps = 962;
constexpr double kCascadeOps = kCascadeLaneOps / 4;

// The same arithmetic with the conversions the signal path rounds through
// (a stage widens its input and its ring read and narrows its ring write and
// its output: 4 per 30 operations), on 512-bit registers: per round 7 adds,
// 8 multiplies, one widening and one narrowing of eight lanes, all
// independent. What this runs at is the most any kernel can reach on this
// core without dropping a rounding point.
constexpr double kMixLaneOpsPerRound = 15 * 8;
#define AURALIND_ADDS(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6)
#define AURALIND_MULS(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7)
__attribute__((target("avx512f"), noinline)) void mixRounds(int64_t rounds) {
  __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1), wide = _mm512_set1_pd(0.5);
  __m256 narrow = _mm256_set1_ps(0.5f);
  asm volatile("" : "+v"(zero), "+v"(one));
#define AURALIND_ADD_START(j) __m512d a##j = _mm512_set1_pd(1 + j);
#define AURALIND_MUL_START(j) __m512d m##j = _mm512_set1_pd(2 + j);
  AURALIND_ADDS(AURALIND_ADD_START)
  AURALIND_MULS(AURALIND_MUL_START)
  for (int64_t i = 0; i < rounds; ++i) {
    asm volatile("" : "+v"(wide), "+v"(narrow));  // converted anew every round
#define AURALIND_ADD(j) a##j = _mm512_add_pd(a##j, zero);
#define AURALIND_MUL(j) m##j = _mm512_mul_pd(m##j, one);
    AURALIND_ADDS(AURALIND_ADD)
    AURALIND_MULS(AURALIND_MUL)
    // All lanes; the merge source only keeps the compiler from reading an
    // undefined register.
    const __m512d widened = _mm512_mask_cvtps_pd(_mm512_setzero_pd(), 0xff, narrow);
    const __m256 narrowed = _mm512_mask_cvtpd_ps(_mm256_setzero_ps(), 0xff, wide);
    asm volatile("" ::"v"(widened), "v"(narrowed));
  }
#define AURALIND_KEEP(j) asm volatile("" ::"v"(a##j));
  AURALIND_ADDS(AURALIND_KEEP)
#undef AURALIND_KEEP
#define AURALIND_KEEP(j) asm volatile("" ::"v"(m##j));
  AURALIND_MULS(AURALIND_KEEP)
#undef AURALIND_KEEP
#undef AURALIND_ADD_START
#undef AURALIND_MUL_START
#undef AURALIND_ADD
#undef AURALIND_MUL
}
#undef AURALIND_ADDS
#undef AURALIND_MULS

void BM_AddMulLimit(benchmark::State& state) {
  constexpr int64_t kRounds = 1 << 16;
  for (auto _ : state) addMulRounds(kRounds);
  const double ops = static_cast<double>(state.iterations()) * kRounds * kOpsPerRound;
  state.counters["ops/s"] = benchmark::Counter(ops, benchmark::Counter::kIsRate);
  // The cascade's real-time factor at 48 kHz if it ran at this rate.
  state.counters["limit_realtime_48k"] = benchmark::Counter(ops / kCascadeOps / kRate, benchmark::Counter::kIsRate);
}

// The cascade at 16 steps, 512-sample blocks, against this core's add and
// multiply limit, both timed in every iteration so that a shared machine's
// load changes both alike. "fraction" is the share of the limit the kernel
// reaches; where AVX-512 runs, "fraction_of_mix" its share of what the same
// arithmetic with its conversions allows (mixRounds).
void BM_CascadeLimit(benchmark::State& state, auralind::blockFunction run) {
  using clock = std::chrono::steady_clock;
  const std::unique_ptr<auralind::cascade> c = madeCascade(16);
  const std::vector<float> inL = noiseF(kBlock, 1), inR = noiseF(kBlock, 2);
  std::vector<float> outL(kBlock), outR(kBlock);
  constexpr int kBlocks = 16;
  constexpr int64_t kRounds = 1 << 14;
  const bool mix = pelmor::cpu::Supports(pelmor::cpu::kAVX512);
  double cascadeSeconds = 0, limitSeconds = 0, mixSeconds = 0;
  for (auto _ : state) {
    const clock::time_point t0 = clock::now();
    addMulRounds(kRounds);
    const clock::time_point t1 = clock::now();
    for (int b = 0; b < kBlocks; ++b) run(*c, inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
    benchmark::DoNotOptimize(outL.data());
    const clock::time_point t2 = clock::now();
    if (mix) mixRounds(kRounds);
    const clock::time_point t3 = clock::now();
    limitSeconds += std::chrono::duration<double>(t1 - t0).count();
    cascadeSeconds += std::chrono::duration<double>(t2 - t1).count();
    mixSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  const double samplesPerSecond = iterations * kBlocks * kBlock / cascadeSeconds;
  const double limitPerSecond = iterations * kRounds * kOpsPerRound / kCascadeOps / limitSeconds;
  state.counters["realtime_48k"] = samplesPerSecond / kRate;
  state.counters["limit_realtime_48k"] = limitPerSecond / kRate;
  state.counters["fraction"] = samplesPerSecond / limitPerSecond;
  if (mix) {
    const double mixPerSecond = iterations * kRounds * kMixLaneOpsPerRound / kCascadeLaneOps / mixSeconds;
    state.counters["mix_realtime_48k"] = mixPerSecond / kRate;
    state.counters["fraction_of_mix"] = samplesPerSecond / mixPerSecond;
  }
}

// The plug-in module as a host drives it, through its VST3 interfaces: 16
// steps at 48 kHz, host blocks of `block` samples, each with or without a
// parameter change in its middle (attenuation and shelf frequency in turn).
class moduleHost {
 public:
  moduleHost() {
#ifdef PELMOR_BUNDLE
    pelmor::core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::OpenEffect(PELMOR_BUNDLE);
    if (!p) return;
    plugin_ = std::move(*p);
    if (!plugin_->SetNormalized(kSteps, 1.0).Ok() || !plugin_->Start(kRate, kMaxBlock).Ok()) plugin_.reset();
#endif
  }
  ~moduleHost() {
    if (plugin_) plugin_->Stop();
  }
  explicit operator bool() const { return plugin_ != nullptr; }

  enum change { kNone, kSetting, kIgnored };

  // Processes `total` samples in blocks of `block`, each with one parameter
  // change in its middle unless `what` is kNone: of attenuation and shelf
  // frequency in turn (kSetting), or of the AGC switch, which the processing
  // does not read (kIgnored: the cost of the cut alone). False when the
  // module refuses a block.
  bool process(int block, change what, int total) {
    for (int start = 0; start < total; start += block, ++blocks_) {
      changes_.Clear();
      const double v = (blocks_ / 2) % 2 == 0 ? 0.3 : 0.7;
      if (what == kSetting) changes_.Add(blocks_ % 2 == 1 ? kFrequency : kAttenuation, block / 2, v);
      if (what == kIgnored) changes_.Add(kAgc, block / 2, v);
      float* const in[2] = {inL_.data(), inR_.data()};
      float* const out[2] = {outL_.data(), outR_.data()};
      if (!plugin_->Process(in, out, block, changes_, position_).Ok()) return false;
      position_ += block;
    }
    return true;
  }

  // `calls` process calls of no samples and no changes: what the module's
  // process call costs beside the cascade. False when the module refuses one.
  bool emptyCalls(int calls) {
    for (int i = 0; i < calls; ++i) {
      changes_.Clear();
      float* const in[2] = {inL_.data(), inR_.data()};
      float* const out[2] = {outL_.data(), outR_.data()};
      if (!plugin_->Process(in, out, 0, changes_, position_).Ok()) return false;
    }
    return true;
  }

 private:
  static constexpr int kMaxBlock = 512;
  static constexpr uint32_t kSteps = 2, kAttenuation = 3, kFrequency = 5, kAgc = 9;
  std::unique_ptr<pluginhost::Plugin> plugin_;
  pluginhost::ParameterChanges changes_;
  std::vector<float> inL_ = noiseF(kMaxBlock, 1), inR_ = noiseF(kMaxBlock, 2), outL_ = std::vector<float>(kMaxBlock),
                     outR_ = std::vector<float>(kMaxBlock);
  int64_t position_ = 0;
  int64_t blocks_ = 0;
};

void BM_Module(benchmark::State& state) {
  moduleHost module;
  if (!module) return state.SkipWithError("the plug-in module is not part of this build");
  const int block = static_cast<int>(state.range(0));
  const moduleHost::change what = state.range(1) != 0 ? moduleHost::kSetting : moduleHost::kNone;
  for (auto _ : state) {
    if (!module.process(block, what, kRunSamples)) return state.SkipWithError("the module refused a block");
  }
  setSampleCounters(state, static_cast<double>(state.iterations()) * kRunSamples);
}
BENCHMARK(BM_Module)->ArgsProduct({{512, 128, 64, 32}, {0, 1}})->ArgNames({"block", "change"});

// The cost of a block size against 512-sample blocks, and of a parameter
// change in every block, all timed in every iteration: "ratio" is the time
// of `block`-sample blocks over that of 512-sample ones (without changes);
// "change_ns" what one change inside a block adds, beyond the shelf design
// it needs when it is a shelf ("design_ns"); "cut_ns" what a change the
// processing ignores adds (the block cut in two); "call_ns" what a process
// call of no samples costs, host and boundary included; "cascade_ratio" the
// ratio of processBlock alone (BM_CascadeBlockSize's run), so that the
// module's share of "ratio" shows; "block_ns" and "cascade_block_ns" what a
// `block`-sample block costs beyond its share of the 512-sample run, which a
// faster sample loop leaves as it is while the ratios grow.
void BM_ModuleBlockCost(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  moduleHost module;
  if (!module) return state.SkipWithError("the plug-in module is not part of this build");
  const int block = static_cast<int>(state.range(0));
  constexpr int kEmptyCalls = 128;
  blockSizeRun cascade;
  double large = 0, small = 0, changed = 0, cut = 0, empty = 0, cascadeLarge = 0, cascadeSmall = 0;
  for (auto _ : state) {
    const clock::time_point t0 = clock::now();
    bool ok = module.process(512, moduleHost::kNone, kRunSamples);
    const clock::time_point t1 = clock::now();
    ok &= module.process(block, moduleHost::kNone, kRunSamples);
    const clock::time_point t2 = clock::now();
    ok &= module.process(block, moduleHost::kSetting, kRunSamples);
    const clock::time_point t3 = clock::now();
    ok &= module.process(block, moduleHost::kIgnored, kRunSamples);
    const clock::time_point t4 = clock::now();
    ok &= module.emptyCalls(kEmptyCalls);
    const clock::time_point t5 = clock::now();
    cascade.run(512);
    const clock::time_point t6 = clock::now();
    cascade.run(block);
    const clock::time_point t7 = clock::now();
    if (!ok) return state.SkipWithError("the module refused a block");
    large += std::chrono::duration<double>(t1 - t0).count();
    small += std::chrono::duration<double>(t2 - t1).count();
    changed += std::chrono::duration<double>(t3 - t2).count();
    cut += std::chrono::duration<double>(t4 - t3).count();
    empty += std::chrono::duration<double>(t5 - t4).count();
    cascadeLarge += std::chrono::duration<double>(t6 - t5).count();
    cascadeSmall += std::chrono::duration<double>(t7 - t6).count();
  }
  // Half of the changes are shelves, designed once each.
  const clock::time_point d0 = clock::now();
  constexpr int kDesigns = 1000;
  for (int i = 0; i < kDesigns; ++i) {
    benchmark::DoNotOptimize(auralind::cascade::shelfCoefficients(1000 + i, -10, kRate));
  }
  const double design = std::chrono::duration<double>(clock::now() - d0).count() / kDesigns;
  const double blocks = static_cast<double>(state.iterations()) * kRunSamples / block;
  state.counters["ratio"] = small / large;
  state.counters["cascade_ratio"] = cascadeSmall / cascadeLarge;
  state.counters["block_ns"] = (small - large) / blocks * 1e9;
  state.counters["cascade_block_ns"] = (cascadeSmall - cascadeLarge) / blocks * 1e9;
  state.counters["design_ns"] = design * 1e9;
  state.counters["change_ns"] = ((changed - small) / blocks - design / 2) * 1e9;
  state.counters["cut_ns"] = (cut - small) / blocks * 1e9;
  state.counters["call_ns"] = empty / (static_cast<double>(state.iterations()) * kEmptyCalls) * 1e9;
}
BENCHMARK(BM_ModuleBlockCost)->Arg(128)->Arg(64)->Arg(32)->ArgName("block");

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
        ->Arg(4)
        ->Arg(8)
        ->Arg(16);
  }
  if (pelmor::cpu::Supports(pelmor::cpu::kAVX2)) {
    benchmark::RegisterBenchmark("BM_AddMulLimit", BM_AddMulLimit);
    for (const auralind::blockKernel& k : pelmor::cpu::Runnable(auralind::blockKernels())) {
      benchmark::RegisterBenchmark(("BM_CascadeLimit/" + std::string(k.Name)).c_str(), BM_CascadeLimit, k.Run);
    }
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
