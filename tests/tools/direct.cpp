/*
 * Loads a plug-in bundle in the test's own process, applies the settings and pushes the whole
 * input through in fixed blocks, returning output that lines up with the input. A bundle that does
 * not load or a setting that cannot be resolved is recorded as a test failure and ends the call
 * early with an Audio that holds no processed samples. The order is fixed: settings first, then
 * Start, the blocks, and Stop.
 */
#include "tools/direct.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/pluginhost/module.h"
#include "tools/pluginhost/plugin.h"

namespace pelmor::tools_test {

Audio ProcessDirect(const std::string& bundle, const Audio& input, int block,
                    const std::vector<std::pair<std::string, std::string>>& settings) {
  Audio out;
  core::Result<std::shared_ptr<pluginhost::Module>> m = pluginhost::Module::Load(bundle);
  if (!m.Ok()) {
    ADD_FAILURE() << m.Err().Text();
    return out;
  }
  core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::Create(*m, *(*m)->EffectClass());
  if (!p.Ok()) {
    ADD_FAILURE() << p.Err().Text();
    return out;
  }
  pluginhost::Plugin& plugin = **p;
  pluginhost::ParameterChanges first;
  for (const auto& [name, text] : settings) {
    core::Result<pluginhost::Parameter> param = plugin.FindParameter(name);
    if (!param.Ok()) {
      ADD_FAILURE() << param.Err().Text();
      return out;
    }
    core::Result<double> v = plugin.ParseValue(*param, text);
    if (!v.Ok()) {
      ADD_FAILURE() << v.Err().Text();
      return out;
    }
    EXPECT_TRUE(plugin.SetNormalized(param->id, *v).Ok());
    // The controller has the value already; this copy reaches the processor with the first block.
    first.Add(param->id, 0, *v);
  }
  EXPECT_TRUE(plugin.Start(input.sampleRate, block).Ok());
  const int64_t latency = plugin.LatencySamples();
  const int64_t frames = input.Frames();
  // With 1000 input frames and a latency of 3, 1003 frames are run and frames 3 to 1002 are
  // returned.
  const int64_t total = frames + latency;
  std::vector<float> result[2] = {std::vector<float>(static_cast<size_t>(total)),
                                  std::vector<float>(static_cast<size_t>(total))};
  std::vector<float> in[2] = {std::vector<float>(block), std::vector<float>(block)};
  pluginhost::ParameterChanges none;
  for (int64_t pos = 0; pos < total; pos += block) {
    // The last block may be short: 1003 frames in blocks of 256 end with one of 235.
    const int n = static_cast<int>(std::min<int64_t>(block, total - pos));
    for (int i = 0; i < n; ++i) {
      // The zeros have to be written, since the buffers still hold the previous block.
      for (int c = 0; c < 2; ++c) in[c][i] = pos + i < frames ? input.At(pos + i, c) : 0.0f;
    }
    float* const ip[2] = {in[0].data(), in[1].data()};
    float* const op[2] = {result[0].data() + pos, result[1].data() + pos};
    EXPECT_TRUE(plugin.Process(ip, op, n, pos == 0 ? first : none, pos).Ok());
  }
  plugin.Stop();
  out.channels = 2;
  out.sampleRate = input.sampleRate;
  for (int64_t i = latency; i < total; ++i) {
    out.samples.push_back(result[0][static_cast<size_t>(i)]);
    out.samples.push_back(result[1][static_cast<size_t>(i)]);
  }
  return out;
}

}  // namespace pelmor::tools_test
