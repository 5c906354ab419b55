// Cell store of the anti-aliased rasterizer: edges become pixel cells with
// signed cover and area in subpixel units, then the cells are sorted by row
// and column for the sweep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pelmor::raster {

struct CellAA {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Cover = 0;
  int32_t Area = 0;
};

struct SortedY {
  uint32_t Start = 0;
  uint32_t Num = 0;
};

inline constexpr uint32_t kCellBlockSize = 4096;
inline constexpr uint32_t kCellBlockPool = 256;
inline constexpr uint32_t kCellBlockLimit = 256;

class RasterizerCellsAASimple {
 public:
  explicit RasterizerCellsAASimple(uint32_t cellBlockLimit = kCellBlockLimit);

  // Empties the store; allocated blocks are kept.
  void Reset();
  // Adds the edge between two points in subpixels.
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void SortCells();

  bool Sorted() const { return sorted_; }
  uint32_t TotalCells() const { return numCells_; }
  int MinX() const { return minX_; }
  int MinY() const { return minY_; }
  int MaxX() const { return maxX_; }
  int MaxY() const { return maxY_; }

  // After SortCells: the cells of row y, ordered by X.
  uint32_t ScanlineNumCells(int y) const { return sortedY_[size_t(y - minY_)].Num; }
  const CellAA* const* ScanlineCells(int y) const {
    return sortedCells_.data() + sortedY_[size_t(y - minY_)].Start;
  }

 private:
  void setCurrCell(int x, int y);
  void addCurrCell();
  void renderHLine(int ey, int64_t x1, int y1, int64_t x2, int y2);
  void lineSplit(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void allocateBlock();

  uint32_t numBlocks_ = 0;
  uint32_t maxBlocks_ = 0;
  uint32_t currBlock_ = 0;
  uint32_t numCells_ = 0;
  uint32_t cellBlockLimit_;
  std::vector<std::unique_ptr<CellAA[]>> cells_;
  std::vector<const CellAA*> sortedCells_;
  std::vector<SortedY> sortedY_;
  std::vector<uint32_t> countsScratch_;
  std::vector<uint32_t> writeScratch_;
  CellAA* currCellPtr_ = nullptr;  // next free slot in the current block
  CellAA currCell_;
  int minX_, minY_, maxX_, maxY_;
  bool sorted_ = false;
};

}  // namespace pelmor::raster
