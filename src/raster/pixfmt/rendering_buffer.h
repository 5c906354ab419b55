// A view on caller-owned pixel rows. A negative stride stores the rows
// bottom-up: row 0 then starts at byte (height - 1) * |stride|.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pelmor::raster {

class RenderingBuffer {
 public:
  RenderingBuffer() = default;
  RenderingBuffer(std::span<uint8_t> buf, int width, int height, int stride) {
    Attach(buf, width, height, stride);
  }

  void Attach(std::span<uint8_t> buf, int width, int height, int stride);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return stride_; }
  size_t StrideAbs() const { return stride_ < 0 ? size_t(-int64_t(stride_)) : size_t(stride_); }
  std::span<uint8_t> Buf() const { return buf_; }

  // The bytes of row y, cut to the buffer; empty outside the buffer.
  std::span<uint8_t> Row(int y) const;

 private:
  std::span<uint8_t> buf_;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  size_t startOffset_ = 0;
};

}  // namespace pelmor::raster
