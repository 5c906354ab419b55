/*
 * Feeds outlines to the rasterizer and compares the coverage it sweeps out, pixel by pixel, or
 * looks straight at the cells that lines leave behind. An outline is added by a move, lines and a
 * close, then rewound, then swept row by row; Sweep wraps the last two steps. The cell tests call
 * Line with fixed-point coordinates of 256 units per pixel and check clamping, splitting, the
 * block limit and sorting.
 */
#include "raster/rasterizer/rasterizer_scanline_aa.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/rasterizer/cell_store.h"
#include "raster/rasterizer/int_conv.h"
#include "raster/basics/path_command.h"
#include "raster/coverage.h"

namespace pelmor::raster {
namespace {

using testing::CoverageMap;
using testing::Sweep;

struct Pt {
  double x, y;
};

// Reads pts[0] unconditionally, so the list must not be empty. Calls made without a sweep between
// them add to the same outline.
void addPolygon(RasterizerScanlineAA& ras, const std::vector<Pt>& pts) {
  ras.MoveToD(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) ras.LineToD(pts[i].x, pts[i].y);
  ras.ClosePolygon();
}

// Square from (x, y) to (x + s, y + s), clockwise on screen or the reverse.
std::vector<Pt> square(double x, double y, double s, bool reverse = false) {
  std::vector<Pt> p{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
  // Exchanging the second and fourth corners walks the same square the other way round from the
  // same start.
  if (reverse) std::swap(p[1], p[3]);
  return p;
}

TEST(Rasterizer, CoversExactlyTheUnitSquareWithFullAlpha) {
  RasterizerScanlineAA ras;
  addPolygon(ras, square(1, 1, 1));
  EXPECT_EQ(Sweep(ras), (CoverageMap{{{1, 1}, 255}}));
}

TEST(Rasterizer, HalfCoveredPixelsGetAlpha128) {
  RasterizerScanlineAA ras;
  addPolygon(ras, {{0.5, 0}, {1.5, 0}, {1.5, 1}, {0.5, 1}});
  EXPECT_EQ(Sweep(ras), (CoverageMap{{{0, 0}, 128}, {{1, 0}, 128}}));
}

TEST(Rasterizer, ProducesTheSameCoverageInEitherWindingDirection) {
  for (bool reverse : {false, true}) {
    RasterizerScanlineAA ras;
    addPolygon(ras, square(0.25, 0, 2, reverse));
    const CoverageMap m = Sweep(ras);
    // The square spans x from 0.25 to 2.25. Column 0 is three quarters covered, 0.75 * 256 = 192,
    // and column 2 one quarter, 64. A full 256 is capped at 255.
    EXPECT_EQ(m.at({0, 0}), 192) << reverse;
    EXPECT_EQ(m.at({1, 1}), 255) << reverse;
    EXPECT_EQ(m.at({2, 1}), 64) << reverse;
  }
}

TEST(Rasterizer, OverlapOfTwoSquaresFollowsTheFillingRule) {
  struct Case {
    const char* name;
    bool secondReversed;
    FillingRule rule;
    int overlap;
  };
  // In the overlap the windings add up to 2 when the squares run the same way and to 0 when they
  // are opposed. Non-zero fills the 2 and even-odd leaves it empty; both leave the 0 empty.
  const Case cases[] = {
      {"opposite windings, non-zero", true, FillingRule::NonZero, 0},
      {"opposite windings, even-odd", true, FillingRule::EvenOdd, 0},
      {"same winding, non-zero", false, FillingRule::NonZero, 255},
      {"same winding, even-odd", false, FillingRule::EvenOdd, 0},
  };
  for (const Case& c : cases) {
    RasterizerScanlineAA ras;
    ras.SetFillingRule(c.rule);
    addPolygon(ras, square(0, 0, 2));
    addPolygon(ras, square(1, 1, 2, c.secondReversed));
    const CoverageMap m = Sweep(ras);
    // The map omits pixels without coverage, so a missing key counts as 0.
    auto at = [&](int x, int y) {
      auto it = m.find({x, y});
      return it == m.end() ? 0 : it->second;
    };
    EXPECT_EQ(at(1, 1), c.overlap) << c.name;
    EXPECT_EQ(at(0, 0), 255) << c.name;
    EXPECT_EQ(at(2, 2), 255) << c.name;
  }
}

TEST(Rasterizer, UpscaleRoundsHalvesAwayFromZero) {
  EXPECT_EQ(IntConv::Upscale(1.0), 256);
  EXPECT_EQ(IntConv::Upscale(0.5 / 256), 1);
  EXPECT_EQ(IntConv::Upscale(-0.5 / 256), -1);
  EXPECT_EQ(IntConv::Upscale(0.49 / 256), 0);
  EXPECT_EQ(IntConv::Downscale(511), 1);
}

TEST(Rasterizer, ClampsHugeCoordinatesInsteadOfOverflowing) {
  RasterizerCellsAASimple cells;
  cells.Line(0, 0, IntConv::Upscale(1e12), IntConv::Upscale(10));
  EXPECT_EQ(cells.MaxX(), 2147483647 >> 8);
  cells.Reset();
  cells.Line(0, 0, IntConv::Upscale(-1e12), IntConv::Upscale(10));
  // The shift rounds towards minus infinity, giving -8388608, while the positive limit gives
  // 8388607.
  EXPECT_EQ(cells.MinX(), -2147483647 >> 8);

  // A polygon spanning the whole clamped range still gives exact coverage.
  RasterizerScanlineAA ras;
  addPolygon(ras, {{-1e12, 1}, {1e12, 1}, {1e12, 2}, {-1e12, 2}});
  ASSERT_TRUE(ras.RewindScanlines());
  ScanlineU8 sl;
  sl.Reset(ras.MinX(), ras.MaxX());
  ASSERT_TRUE(ras.SweepScanline(sl));
  EXPECT_EQ(sl.Y(), 1);
  ASSERT_EQ(sl.NumSpans(), 1u);
  const ScanlineU8::Span& s = *sl.begin();
  EXPECT_EQ(s.X, -8388608);
  // The columns run from -8388608 to 8388607, so index 8388608 into the covers is column 0.
  EXPECT_EQ(s.Len, 2 * 8388608);
  EXPECT_EQ(s.Covers[8388608], 255);
  EXPECT_FALSE(ras.SweepScanline(sl));
}

TEST(Rasterizer, SplitsLongSegmentsAtTheIntegerMidpoint) {
  const int64_t x1 = 3, y1 = 7, x2 = 20000 * 256 + 5, y2 = 9 * 256 + 130;
  RasterizerCellsAASimple whole;
  whole.Line(x1, y1, x2, y2);
  RasterizerCellsAASimple halves;
  // Both halves must meet at the very point Line picks. For y, (7 + 2434) >> 1 is 1220, with the
  // half dropped; another rounding would shift cover between cells.
  const int64_t cx = (x1 + x2) >> 1, cy = (y1 + y2) >> 1;
  halves.Line(x1, y1, cx, cy);
  halves.Line(cx, cy, x2, y2);
  // The sums are compared by position, since the two halves may each leave a cell where they meet.
  EXPECT_EQ(testing::CellSums(whole), testing::CellSums(halves));

  // Going left, the midpoint rounds down as well.
  RasterizerCellsAASimple back;
  back.Line(x2, y2, x1, y1);
  RasterizerCellsAASimple backHalves;
  const int64_t bx = (x2 + x1) >> 1, by = (y2 + y1) >> 1;
  backHalves.Line(x2, y2, bx, by);
  backHalves.Line(bx, by, x1, y1);
  EXPECT_EQ(testing::CellSums(back), testing::CellSums(backHalves));
}

TEST(Rasterizer, TheCoverOfAnEdgeSumsToItsHeight) {
  struct Case {
    int64_t x1, y1, x2, y2;
  };
  const Case cases[] = {
      {0, 0, 16000 * 256 + 77, 9 * 256 + 31},    // long, not split
      {0, 0, 40000 * 256 + 77, 9 * 256 + 31},    // split twice
      {5000, 9 * 256 + 31, 5000, -3 * 256 + 7},  // vertical, upwards
      {900, 3, -700, 5 * 256 + 200},             // leftwards
  };
  for (const Case& c : cases) {
    RasterizerCellsAASimple cells;
    cells.Line(c.x1, c.y1, c.x2, c.y2);
    long total = 0;
    for (auto& [p, ca] : testing::CellSums(cells)) total += ca.Cover;
    // Cover is signed, so the upward edge sums to -761 - 2335 = -3096.
    EXPECT_EQ(total, c.y2 - c.y1) << c.x2;
  }
}

TEST(Rasterizer, MoveToAloneYieldsNoScanlines) {
  RasterizerScanlineAA ras;
  ras.AddVertex(5, 5, kPathCmdMoveTo);
  EXPECT_FALSE(ras.RewindScanlines());
}

TEST(Rasterizer, AddVertexDispatchesByCommand) {
  RasterizerScanlineAA ras;
  ras.AddVertex(1, 1, kPathCmdMoveTo);
  ras.AddVertex(2, 1, kPathCmdLineTo);
  ras.AddVertex(2, 2, kPathCmdCurve3);  // any vertex command draws a line
  ras.AddVertex(1, 2, kPathCmdLineTo);
  // The coordinates of an end command are ignored. Taken as a vertex, (0, 0) would pull the
  // outline out of its square.
  ras.AddVertex(0, 0, kPathCmdEndPoly | kPathFlagClose);
  ras.AddVertex(9, 9, kPathCmdEndPoly);  // end without close flag: ignored
  EXPECT_EQ(Sweep(ras), (CoverageMap{{{1, 1}, 255}}));
}

TEST(Rasterizer, AMoveToAfterASweepStartsAFreshOutline) {
  RasterizerScanlineAA ras;
  addPolygon(ras, square(0, 0, 1));
  EXPECT_EQ(Sweep(ras), (CoverageMap{{{0, 0}, 255}}));
  // The sweep before this makes the new move discard the old square; without it both would be
  // kept, as in the overlap test.
  addPolygon(ras, square(3, 3, 1));
  EXPECT_EQ(Sweep(ras), (CoverageMap{{{3, 3}, 255}}));
}

TEST(Rasterizer, DropsCellsBeyondTheBlockLimitAndRecoversAfterReset) {
  RasterizerCellsAASimple cells(1);  // one block of 4096 cells
  // The line crosses 10000 columns and needs at least one cell in each, far more than the 4096
  // allowed. The surplus is dropped, so the count stops exactly at the limit.
  cells.Line(0, 0, 10000 * 256, 256 * 200);
  EXPECT_EQ(cells.TotalCells(), kCellBlockSize);
  cells.Reset();
  cells.Line(0, 0, 256, 256);
  cells.SortCells();
  EXPECT_GT(cells.TotalCells(), 0u);
}

TEST(Rasterizer, SortsManyCellsOfOneRowByColumn) {
  // A zig-zag outline visits the columns of one row out of order.
  RasterizerScanlineAA ras;
  ras.MoveToD(0.5, 0.25);
  // As 37 and 61 share no factor, the 60 columns are all different and come in the order 0, 37,
  // 13, 50 and so on. Keeping y between 0.25 and 0.75 holds the whole outline in row 0.
  for (int i = 0; i < 60; ++i) ras.LineToD(double((i * 37) % 61) + 0.5, i % 2 ? 0.75 : 0.25);
  ASSERT_TRUE(ras.RewindScanlines());
  const RasterizerCellsAASimple& cells = ras.Cells();
  const CellAA* const* row = cells.ScanlineCells(0);
  for (uint32_t i = 1; i < cells.ScanlineNumCells(0); ++i) {
    // Equal columns are allowed, because several edges can leave cells in the same pixel.
    EXPECT_LE(row[i - 1]->X, row[i]->X);
  }
}

}  // namespace
}  // namespace pelmor::raster
