// TPDF dither: an additive lagged generator over 64 caller-seeded words.
#pragma once

#include <array>
#include <cstdint>

namespace pelmor::dsp::vecmath {

using DitherState = std::array<uint32_t, 64>;

// One triangular dither sample (the sum of two halved uniform words) and the
// state's advance by two lags. `position` is taken modulo 64 and updated.
inline double NextTPDF(DitherState& state, int& position) {
  int p = position & 63;
  const int32_t a = static_cast<int32_t>(state[p]);
  state[(p + 63) & 63] += static_cast<uint32_t>(a);
  p = (p + 2) & 63;
  const int32_t b = static_cast<int32_t>(state[p]);
  state[(p + 63) & 63] += static_cast<uint32_t>(b);
  position = (p + 2) & 63;
  return static_cast<double>((a >> 1) + (b >> 1));
}

}  // namespace pelmor::dsp::vecmath
