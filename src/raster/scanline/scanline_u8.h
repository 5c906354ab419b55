// One row of coverage: an 8-bit value per pixel and the spans that group
// consecutive written pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmor::raster {

class ScanlineU8 {
 public:
  // Pixel columns and lengths are 32-bit so that shapes reaching far outside
  // the image keep their positions.
  struct Span {
    int32_t X = 0;
    int32_t Len = 0;
    const uint8_t* Covers = nullptr;
  };

  // Prepares for shapes whose cells lie in columns minX..maxX; the arrays only grow.
  void Reset(int minX, int maxX);
  // Empties the row (called before every row).
  void ResetSpans() {
    lastX_ = kNoLastX;
    curSpan_ = 0;
  }
  void AddCell(int x, unsigned cover);
  void AddSpan(int x, unsigned len, unsigned cover);
  void AddCells(int x, unsigned len, const uint8_t* covers);
  void Finalize(int y) { y_ = y; }

  int Y() const { return y_; }
  unsigned NumSpans() const { return curSpan_; }
  int MinX() const { return minX_; }
  // Spans of the row, in order.
  const Span* begin() const { return spans_.data() + 1; }
  const Span* end() const { return spans_.data() + 1 + curSpan_; }

 private:
  static constexpr int64_t kNoLastX = 0x7FFFFFF0;

  // Appends or extends the span for covers_[index .. index + len - 1].
  void addRun(int64_t index, int64_t len);

  int minX_ = 0;
  int64_t lastX_ = kNoLastX;  // index of the last coverage written
  int y_ = 0;
  std::vector<uint8_t> covers_;
  std::vector<Span> spans_ = std::vector<Span>(1);  // entry 0 is never used
  unsigned curSpan_ = 0;
};

}  // namespace pelmor::raster
