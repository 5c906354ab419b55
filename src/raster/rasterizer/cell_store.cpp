/*
 * Converts edges to cells and orders them for a row-by-row sweep. Line clamps the ends, lineSplit
 * cuts the edge at row borders, and renderHLine cuts those pieces at column borders. Both add to
 * currCell_, which setCurrCell moves into the block storage once the position changes. SortCells
 * stores the last pending cell, then groups pointers by row and sorts them by X. After a
 * successful sort, Reset must come before new edges, because a further SortCells returns at once.
 */
#include "raster/rasterizer/cell_store.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "raster/rasterizer/int_conv.h"

namespace pelmor::raster {
namespace {

// An edge whose x extent reaches this many subpixels (16384 pixels) is
// split in halves so that the products below stay small.
constexpr int64_t kDxLimit = int64_t(16384) << kPolySubpixelShift;

// The limit keeps pixel indices within int: 2147483647 >> 8 is 8388607.
int64_t clampCoord(int64_t v) { return std::clamp<int64_t>(v, -kMaxCoord, kMaxCoord); }

// Floored division: q = floor(p / d), r = p - q * d with 0 <= r < d (d > 0).
void floorDiv(int64_t p, int64_t d, int64_t& q, int64_t& r) {
  // C++ division truncates towards zero, so a negative remainder needs correcting: -7 / 3 gives -2
  // and -1, which become -3 and 2.
  q = p / d;
  r = p % d;
  if (r < 0) {
    --q;
    r += d;
  }
}

// Sorts a row of cells by X: quicksort on an explicit stack, insertion sort
// for short ranges.
void sortByX(const CellAA** cells, uint32_t num) {
  constexpr uint32_t kInsertionThreshold = 9;
  // Since the loop goes on with the smaller part, the range at least halves with each nested push,
  // and 32-bit counts need no more than 32 entries.
  std::array<std::pair<uint32_t, uint32_t>, 80> stack;
  size_t top = 0;
  uint32_t base = 0;
  uint32_t limit = num;
  auto x = [cells](uint32_t i) { return cells[i]->X; };
  auto swap = [cells](uint32_t a, uint32_t b) { std::swap(cells[a], cells[b]); };
  for (;;) {
    const uint32_t len = limit - base;
    if (len > kInsertionThreshold) {
      swap(base, base + len / 2);
      uint32_t i = base + 1;
      uint32_t j = limit - 1;
      // Order the first, second and last so that x(i) <= x(base) <= x(j).
      if (x(j) < x(i)) swap(i, j);
      if (x(base) < x(i)) swap(base, i);
      if (x(j) < x(base)) swap(base, j);
      const int32_t pivot = x(base);
      // The ordering above leaves a value <= pivot at base + 1 and one >= pivot at the end. They
      // stop both scans, which therefore need no bounds checks.
      for (;;) {
        do ++i;
        while (x(i) < pivot);
        do --j;
        while (pivot < x(j));
        if (i > j) break;
        swap(i, j);
      }
      swap(base, j);
      // Continue with the smaller part, push the larger one.
      if (j - base > limit - i) {
        stack[top++] = {base, j};
        base = i;
      } else {
        stack[top++] = {i, limit};
        limit = j;
      }
    } else {
      for (uint32_t i = base + 1; i < limit; ++i) {
        for (uint32_t j = i; j > base && x(j) < x(j - 1); --j) swap(j, j - 1);
      }
      if (top == 0) break;
      --top;
      base = stack[top].first;
      limit = stack[top].second;
    }
  }
}

}  // namespace

RasterizerCellsAASimple::RasterizerCellsAASimple(uint32_t cellBlockLimit)
    : cellBlockLimit_(cellBlockLimit) {
  Reset();
}

// The pending cell gets an impossible position and no cover, so the first setCurrCell discards it.
// The bounds start inverted, ready for min and max.
void RasterizerCellsAASimple::Reset() {
  numCells_ = 0;
  currBlock_ = 0;
  currCellPtr_ = nullptr;
  currCell_ = CellAA{INT_MAX, INT_MAX, 0, 0};
  minX_ = minY_ = INT_MAX;
  maxX_ = maxY_ = INT_MIN;
  sorted_ = false;
}

// Blocks kept by Reset are reused before new ones are allocated. Growing cells_ moves just the
// owning pointers, so cell addresses stay valid.
void RasterizerCellsAASimple::allocateBlock() {
  if (currBlock_ >= numBlocks_) {
    if (numBlocks_ >= maxBlocks_) {
      maxBlocks_ += kCellBlockPool;
      cells_.reserve(maxBlocks_);
    }
    cells_.push_back(std::make_unique<CellAA[]>(kCellBlockSize));
    ++numBlocks_;
  }
  currCellPtr_ = cells_[currBlock_++].get();
}

void RasterizerCellsAASimple::addCurrCell() {
  if ((currCell_.Area | currCell_.Cover) == 0) return;
  // A multiple of the block size means no block yet or a full one. At the limit the cell is
  // dropped and the count stays put, so later cells meet the same check. The default limits allow
  // 256 * 4096 = 1048576 cells.
  if ((numCells_ % kCellBlockSize) == 0) {
    // The limit counts the blocks in use, so a store that once reached it
    // still draws after Reset.
    if (currBlock_ >= cellBlockLimit_) return;
    allocateBlock();
  }
  *currCellPtr_++ = currCell_;
  ++numCells_;
  minX_ = std::min(minX_, currCell_.X);
  maxX_ = std::max(maxX_, currCell_.X);
  minY_ = std::min(minY_, currCell_.Y);
  maxY_ = std::max(maxY_, currCell_.Y);
}

void RasterizerCellsAASimple::setCurrCell(int x, int y) {
  if (currCell_.X != x || currCell_.Y != y) {
    addCurrCell();
    currCell_ = CellAA{x, y, 0, 0};
  }
}

// Adds the part of an edge inside row ey. x1 and x2 are full subpixel coordinates, while y1 and y2
// are offsets 0..256 within the row.
void RasterizerCellsAASimple::renderHLine(int ey, int64_t x1, int y1, int64_t x2, int y2) {
  int ex1 = int(x1 >> kPolySubpixelShift);
  const int ex2 = int(x2 >> kPolySubpixelShift);
  const int fx1 = int(x1 & kPolySubpixelMask);
  const int fx2 = int(x2 & kPolySubpixelMask);

  if (y1 == y2) {
    setCurrCell(ex2, ey);
    return;
  }
  if (ex1 == ex2) {
    // Cover is the height crossed, and Area is twice the surface between the cell's left border
    // and the edge. Going from x offset 64 to 192 over the full height gives Cover 256 and Area
    // 256 * 256 = 65536.
    const int delta = y2 - y1;
    currCell_.Cover += delta;
    currCell_.Area += (fx1 + fx2) * delta;
    return;
  }

  int64_t p = int64_t(kPolySubpixelScale - fx1) * (y2 - y1);
  int first = kPolySubpixelScale;
  int incr = 1;
  int64_t dx = x2 - x1;
  if (dx < 0) {
    p = int64_t(fx1) * (y2 - y1);
    first = 0;
    incr = -1;
    dx = -dx;
  }
  int64_t delta, mod;
  floorDiv(p, dx, delta, mod);
  currCell_.Cover += int32_t(delta);
  currCell_.Area += int32_t((fx1 + first) * delta);
  ex1 += incr;
  setCurrCell(ex1, ey);
  y1 += int(delta);

  if (ex1 != ex2) {
    int64_t lift, rem;
    // y1 has already moved by delta, so adding delta restores the full height. The remainder is
    // spread without drift: from x 0 to 768 with height 10, the three columns receive 3, 3 and 4.
    floorDiv(int64_t(kPolySubpixelScale) * (y2 - y1 + delta), dx, lift, rem);
    mod -= dx;
    while (ex1 != ex2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dx;
        ++delta;
      }
      currCell_.Cover += int32_t(delta);
      currCell_.Area += int32_t(kPolySubpixelScale * delta);
      y1 += int(delta);
      ex1 += incr;
      setCurrCell(ex1, ey);
    }
  }
  // The last cell takes the height still left, so the covers sum exactly to the height of the
  // piece.
  const int d = y2 - y1;
  currCell_.Cover += d;
  currCell_.Area += (fx2 + kPolySubpixelScale - first) * d;
}

void RasterizerCellsAASimple::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  lineSplit(clampCoord(x1), clampCoord(y1), clampCoord(x2), clampCoord(y2));
}

void RasterizerCellsAASimple::lineSplit(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t dx = x2 - x1;
  // Both halves share the midpoint, so the outline stays connected. The test looks at x alone;
  // tall edges are handled by the row loop.
  if (dx >= kDxLimit || dx <= -kDxLimit) {
    const int64_t cx = (x1 + x2) >> 1;
    const int64_t cy = (y1 + y2) >> 1;
    lineSplit(x1, y1, cx, cy);
    lineSplit(cx, cy, x2, y2);
    return;
  }

  int64_t dy = y2 - y1;
  const int ex1 = int(x1 >> kPolySubpixelShift);
  const int ex2 = int(x2 >> kPolySubpixelShift);
  int ey1 = int(y1 >> kPolySubpixelShift);
  const int ey2 = int(y2 >> kPolySubpixelShift);
  const int fy1 = int(y1 & kPolySubpixelMask);
  const int fy2 = int(y2 & kPolySubpixelMask);

  // The bounds include both ends even if no cell is stored there, so some rows in sortedY_ can be
  // empty.
  minX_ = std::min({minX_, ex1, ex2});
  maxX_ = std::max({maxX_, ex1, ex2});
  minY_ = std::min({minY_, ey1, ey2});
  maxY_ = std::max({maxY_, ey1, ey2});

  setCurrCell(ex1, ey1);

  if (ey1 == ey2) {
    renderHLine(ey1, x1, fy1, x2, fy2);
    return;
  }

  int incr = 1;
  if (dx == 0) {
    // Vertical edge: one cell per row, all in the same column.
    const int ex = ex1;
    // Both ends share one x offset, so the sum fx1 + fx2 is twice that offset.
    const int twoFx = int(x1 - (int64_t(ex) << kPolySubpixelShift)) << 1;
    int first = kPolySubpixelScale;
    if (dy < 0) {
      first = 0;
      incr = -1;
    }
    int delta = first - fy1;
    currCell_.Cover += delta;
    currCell_.Area += twoFx * delta;
    ey1 += incr;
    setCurrCell(ex, ey1);
    // A full row counts 256 for growing y and -256 for falling y. Plain assignment suffices in the
    // loop, as setCurrCell has just started a fresh cell.
    delta = first + first - kPolySubpixelScale;
    const int area = twoFx * delta;
    while (ey1 != ey2) {
      currCell_.Cover = delta;
      currCell_.Area = area;
      ey1 += incr;
      setCurrCell(ex, ey1);
    }
    delta = fy2 - kPolySubpixelScale + first;
    currCell_.Cover += delta;
    currCell_.Area += twoFx * delta;
    return;
  }

  // The column stepping of renderHLine is repeated with the axes swapped: delta is the x advance
  // to the next row border, and the remainder is carried from row to row.
  int64_t p = int64_t(kPolySubpixelScale - fy1) * dx;
  int first = kPolySubpixelScale;
  if (dy < 0) {
    p = int64_t(fy1) * dx;
    first = 0;
    incr = -1;
    dy = -dy;
  }
  int64_t delta, mod;
  floorDiv(p, dy, delta, mod);
  int64_t xFrom = x1 + delta;
  renderHLine(ey1, x1, fy1, xFrom, first);
  ey1 += incr;
  setCurrCell(int(xFrom >> kPolySubpixelShift), ey1);

  if (ey1 != ey2) {
    int64_t lift, rem;
    floorDiv(int64_t(kPolySubpixelScale) * dx, dy, lift, rem);
    mod -= dy;
    while (ey1 != ey2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dy;
        ++delta;
      }
      const int64_t xTo = xFrom + delta;
      renderHLine(ey1, xFrom, kPolySubpixelScale - first, xTo, first);
      xFrom = xTo;
      ey1 += incr;
      setCurrCell(int(xFrom >> kPolySubpixelShift), ey1);
    }
  }
  renderHLine(ey1, xFrom, kPolySubpixelScale - first, x2, fy2);
}

void RasterizerCellsAASimple::SortCells() {
  if (sorted_) return;
  addCurrCell();
  currCell_ = CellAA{INT_MAX, INT_MAX, 0, 0};

  // sorted_ stays false for an empty store, so edges can still be added without a Reset.
  if (numCells_ == 0 || maxY_ < minY_) {
    sortedCells_.clear();
    sortedY_.clear();
    return;
  }

  const size_t rows = size_t(int64_t(maxY_) - minY_ + 1);
  sortedCells_.resize(numCells_);
  countsScratch_.assign(rows, 0);
  sortedY_.resize(rows);

  auto forEachCell = [this](auto&& fn) {
    uint32_t left = numCells_;
    for (uint32_t b = 0; left > 0; ++b) {
      const CellAA* block = cells_[b].get();
      const uint32_t n = std::min(left, kCellBlockSize);
      for (uint32_t i = 0; i < n; ++i) fn(block[i]);
      left -= n;
    }
  };

  forEachCell([this](const CellAA& c) { ++countsScratch_[size_t(c.Y - minY_)]; });

  // Running sums turn counts into start positions: rows with 2, 0 and 3 cells start at 0, 2 and 2.
  uint32_t start = 0;
  for (size_t r = 0; r < rows; ++r) {
    sortedY_[r] = SortedY{start, countsScratch_[r]};
    start += countsScratch_[r];
  }

  // Filling advances the write positions, so it works on a copy and leaves Start intact for the
  // sweep.
  writeScratch_.resize(rows);
  for (size_t r = 0; r < rows; ++r) writeScratch_[r] = sortedY_[r].Start;
  forEachCell([this](const CellAA& c) { sortedCells_[writeScratch_[size_t(c.Y - minY_)]++] = &c; });

  for (size_t r = 0; r < rows; ++r) {
    if (sortedY_[r].Num > 1) sortByX(sortedCells_.data() + sortedY_[r].Start, sortedY_[r].Num);
  }
  sorted_ = true;
}

}  // namespace pelmor::raster
