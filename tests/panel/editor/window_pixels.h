// What a panel's editor window shows, against what the panel paints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "panel/panelskin/image.h"

namespace pelmor::panelkit::testing {

// The pixels of `got`, a window's image read back from the X server (B, G,
// R, X per pixel, `want`'s width and height), whose colour is not `want`'s.
inline size_t DifferingPixels(const std::vector<uint8_t>& got, const panelskin::Image& want) {
  size_t differing = 0;
  for (int y = 0; y < want.Height(); ++y) {
    for (int x = 0; x < want.Width(); ++x) {
      const uint8_t* g = &got[(size_t(y) * size_t(want.Width()) + size_t(x)) * 4];
      const uint8_t* p = want.At(x, y);
      differing += g[2] != p[0] || g[1] != p[1] || g[0] != p[2];
    }
  }
  return differing;
}

}  // namespace pelmor::panelkit::testing
