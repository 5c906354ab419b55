/*
 * Synthesizes the demo signal sample by sample. Both channels start as silence, and each event
 * writes into only one of them, so the other stays at zero meanwhile. One noise state runs through
 * the last four events, so their bursts differ while repeated calls still give equal output.
 */
#include "tools/demo/piece.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmor::demo {
namespace {

// xorshift32: a fixed, portable noise source.
struct Noise {
  // Must stay nonzero: the xorshift steps would keep a zero state at zero.
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0);
  }
};

}  // namespace

Stereo GeneratePiece(int sampleRate) {
  Stereo s;
  s.sampleRate = sampleRate;
  const int64_t total = static_cast<int64_t>(std::llround(kPieceSeconds * sampleRate));
  s.left.assign(static_cast<size_t>(total), 0.0f);
  s.right.assign(static_cast<size_t>(total), 0.0f);

  const double amplitude = 0.5;  // -6 dBFS
  const double toneHz[4] = {220, 330, 440, 660};
  const int64_t slot = sampleRate;                  // one event per second
  // At 48000 Hz this is 38400 samples in a 48000-sample slot, with 480-sample fades.
  const int64_t sound = sampleRate * 8 / 10;        // 0.8 s of sound, then silence
  const int64_t fade = std::max<int64_t>(1, sampleRate / 100);
  Noise noise;
  for (int event = 0; event < 8; ++event) {
    std::vector<float>& ch = (event % 2 == 0) ? s.left : s.right;
    const int64_t start = event * slot;
    for (int64_t i = 0; i < sound && start + i < total; ++i) {
      double env = 1.0;
      if (i < fade) env = static_cast<double>(i) / fade;
      // The smaller of the two ramps wins, and both reach 0 at the outermost samples.
      if (sound - 1 - i < fade) env = std::min(env, static_cast<double>(sound - 1 - i) / fade);
      double v;
      if (event < 4) {
        v = std::sin(2.0 * std::numbers::pi * toneHz[event] * static_cast<double>(i) / sampleRate);
      } else {
        v = noise.Next();
      }
      ch[static_cast<size_t>(start + i)] = static_cast<float>(amplitude * env * v);
    }
  }
  return s;
}

}  // namespace pelmor::demo
