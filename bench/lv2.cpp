// The LV2 edition's run against the VST3 edition's process, both built
// modules loaded as hosts load them, with the same settings (16 steps at
// 48 kHz): `lv2_over_vst3` is the time of 512-frame LV2 runs over that of
// 512-sample VST3 blocks, and `one_frame_over_512` the per-sample time of
// 1-frame runs (lv2apply's way) over that of 512-frame runs, all timed in
// every iteration.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "tools/pluginhost/parameter_changes.h"
#include "tools/pluginhost/plugin.h"

namespace {

namespace pluginhost = pelmor::pluginhost;

constexpr double kRate = 48000;
constexpr int kBlock = 512;
constexpr int kLongest = 4096;  // the longest run BM_LV2Run makes
constexpr int kSamples = 16 * kBlock;

std::vector<float> noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  std::vector<float> v(n);
  for (float& x : v) x = d(rng);
  return v;
}

// Auralind.so through its descriptor, with no features, its control ports
// at their defaults but 16 recursion steps.
class lv2Host {
 public:
  lv2Host() {
    dl_ = dlopen(PELMOR_LV2_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (dl_ == nullptr) return;
    auto get = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(dl_, "lv2_descriptor"));
    d_ = get != nullptr ? get(0) : nullptr;
    const LV2_Feature* none[] = {nullptr};
    h_ = d_ != nullptr ? d_->instantiate(d_, kRate, "", none) : nullptr;
    if (h_ == nullptr) return;
    const float defaults[] = {100, 100, 16, -6, 1400, -10, -3, 1, 0, 0};
    std::copy(std::begin(defaults), std::end(defaults), controls_);
    d_->connect_port(h_, 0, inL_.data());
    d_->connect_port(h_, 1, inR_.data());
    d_->connect_port(h_, 2, outL_.data());
    d_->connect_port(h_, 3, outR_.data());
    for (uint32_t p = 4; p < 14; ++p) d_->connect_port(h_, p, &controls_[p - 4]);
    d_->activate(h_);
  }
  ~lv2Host() {
    if (h_ != nullptr) {
      d_->deactivate(h_);
      d_->cleanup(h_);
    }
    if (dl_ != nullptr) dlclose(dl_);
  }
  explicit operator bool() const { return h_ != nullptr; }

  // `total` frames in runs of `frames`, from the same buffers (a host's
  // period buffers are reused too).
  void process(int frames, int total) {
    for (int done = 0; done < total; done += frames) d_->run(h_, static_cast<uint32_t>(frames));
  }

 private:
  void* dl_ = nullptr;
  const LV2_Descriptor* d_ = nullptr;
  LV2_Handle h_ = nullptr;
  float controls_[10] = {};
  std::vector<float> inL_ = noise(kLongest, 1), inR_ = noise(kLongest, 2), outL_ = std::vector<float>(kLongest),
                     outR_ = std::vector<float>(kLongest);
};

// Auralind.vst3 through its VST3 interfaces, 16 steps, blocks of 512.
class vst3Host {
 public:
  vst3Host() {
    pelmor::core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::OpenEffect(PELMOR_VST3_MODULE);
    if (!p) return;
    plugin_ = std::move(*p);
    if (!plugin_->SetNormalized(kSteps, 1.0).Ok() || !plugin_->Start(kRate, kBlock).Ok()) plugin_.reset();
  }
  ~vst3Host() {
    if (plugin_) plugin_->Stop();
  }
  explicit operator bool() const { return plugin_ != nullptr; }

  bool process(int total) {
    for (int done = 0; done < total; done += kBlock) {
      changes_.Clear();
      float* const in[2] = {inL_.data(), inR_.data()};
      float* const out[2] = {outL_.data(), outR_.data()};
      if (!plugin_->Process(in, out, kBlock, changes_, position_).Ok()) return false;
      position_ += kBlock;
    }
    return true;
  }

 private:
  static constexpr uint32_t kSteps = 2;
  std::unique_ptr<pluginhost::Plugin> plugin_;
  pluginhost::ParameterChanges changes_;
  std::vector<float> inL_ = noise(kBlock, 1), inR_ = noise(kBlock, 2), outL_ = std::vector<float>(kBlock),
                     outR_ = std::vector<float>(kBlock);
  int64_t position_ = 0;
};

double secondsOf(auto&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Per iteration: kSamples through LV2 runs of 512, VST3 blocks of 512 and
// LV2 runs of 1; the iteration's time is the three together.
void BM_LV2AgainstVST3(benchmark::State& state) {
  lv2Host lv2;
  vst3Host vst3;
  if (!lv2 || !vst3) return state.SkipWithError("the LV2 or the VST3 module is not part of this build");
  double lv2Block = 0, vst3Block = 0, lv2Frame = 0;
  for (auto _ : state) {
    lv2Block += secondsOf([&] { lv2.process(kBlock, kSamples); });
    bool ok = true;
    vst3Block += secondsOf([&] { ok = vst3.process(kSamples); });
    if (!ok) return state.SkipWithError("the VST3 module refused a block");
    lv2Frame += secondsOf([&] { lv2.process(1, kSamples); });
  }
  const double samples = static_cast<double>(state.iterations()) * kSamples;
  state.counters["lv2_512_ns_per_sample"] = lv2Block / samples * 1e9;
  state.counters["vst3_512_ns_per_sample"] = vst3Block / samples * 1e9;
  state.counters["lv2_1_ns_per_sample"] = lv2Frame / samples * 1e9;
  state.counters["lv2_over_vst3"] = lv2Block / vst3Block;
  state.counters["one_frame_over_512"] = lv2Frame / lv2Block;
}
BENCHMARK(BM_LV2AgainstVST3)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// LV2 runs alone, by run length.
void BM_LV2Run(benchmark::State& state) {
  lv2Host lv2;
  if (!lv2) return state.SkipWithError("the LV2 module is not part of this build");
  const int frames = static_cast<int>(state.range(0));
  for (auto _ : state) lv2.process(frames, kSamples);
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSamples, benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_LV2Run)->Arg(1)->Arg(64)->Arg(512)->Arg(4096)->ArgName("frames");

}  // namespace

BENCHMARK_MAIN();
