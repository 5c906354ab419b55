/*
 * Finds the bytes of a row from a start offset plus a signed stride.
 */
#include "raster/pixfmt/rendering_buffer.h"

#include <algorithm>

namespace pelmor::raster {

void RenderingBuffer::Attach(std::span<uint8_t> buf, int width, int height, int stride) {
  buf_ = buf;
  width_ = width;
  height_ = height;
  stride_ = stride;
  startOffset_ = (stride < 0 && height > 0) ? size_t(height - 1) * StrideAbs() : 0;
}

std::span<uint8_t> RenderingBuffer::Row(int y) const {
  if (y < 0 || y >= height_) return {};
  // With height 3 and stride -16 the start is 32, so row 2 lies at 32 - 32 = 0.
  const int64_t offset = int64_t(startOffset_) + int64_t(y) * stride_;
  if (offset < 0 || uint64_t(offset) >= buf_.size()) return {};
  const size_t len = std::min(StrideAbs(), buf_.size() - size_t(offset));
  return buf_.subspan(size_t(offset), len);
}

}  // namespace pelmor::raster
