/*
 * Writes one row's coverage into an array indexed from minX_ and groups adjoining writes into
 * spans pointing into that array. Reset comes before the writes, because resizing later would
 * invalidate those pointers. Writes outside the array are dropped or trimmed.
 */
#include "raster/scanline/scanline_u8.h"

#include <algorithm>
#include <cstring>

namespace pelmor::raster {

void ScanlineU8::Reset(int minX, int maxX) {
  // Columns 10..12 give n = 4, three columns and one spare; the floor of 2 covers maxX below minX.
  const int64_t n = std::max<int64_t>(int64_t(maxX) - minX + 2, 2);
  if (int64_t(covers_.size()) < n) covers_.resize(size_t(n));
  if (int64_t(spans_.size()) < n + 1) spans_.resize(size_t(n + 1));
  lastX_ = kNoLastX;
  minX_ = minX;
  curSpan_ = 0;
}

void ScanlineU8::addRun(int64_t index, int64_t len) {
  // After a run ending at index 4, index 5 extends the span; index 7 opens a new one.
  if (curSpan_ > 0 && index == lastX_ + 1) {
    spans_[curSpan_].Len += int32_t(len);
  } else {
    Span& s = spans_[++curSpan_];
    s.X = int32_t(index + minX_);
    s.Len = int32_t(len);
    s.Covers = covers_.data() + index;
  }
  lastX_ = index + len - 1;
}

void ScanlineU8::AddCell(int x, unsigned cover) {
  const int64_t index = int64_t(x) - minX_;
  if (index < 0 || index >= int64_t(covers_.size())) return;
  covers_[size_t(index)] = uint8_t(cover);
  addRun(index, 1);
}

void ScanlineU8::AddSpan(int x, unsigned len, unsigned cover) {
  int64_t from = int64_t(x) - minX_;
  int64_t to = from + len;
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, int64_t(covers_.size()));
  if (to <= from) return;
  std::memset(covers_.data() + from, int(cover), size_t(to - from));
  addRun(from, to - from);
}

void ScanlineU8::AddCells(int x, unsigned len, const uint8_t* covers) {
  const int64_t start = int64_t(x) - minX_;
  const int64_t from = std::max<int64_t>(start, 0);
  const int64_t to = std::min<int64_t>(start + len, int64_t(covers_.size()));
  if (to <= from) return;
  // A start of -2 skips the first two source values, keeping the rest in their columns.
  std::memcpy(covers_.data() + from, covers + (from - start), size_t(to - from));
  addRun(from, to - from);
}

}  // namespace pelmor::raster
