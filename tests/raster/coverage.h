// Test helpers: the coverage a rasterizer produces, as a map of pixels.
#pragma once

#include <map>
#include <utility>

#include "raster/rasterizer/cell_store.h"
#include "raster/rasterizer/rasterizer_scanline_aa.h"
#include "raster/scanline/scanline_u8.h"

namespace pelmor::raster::testing {

using Pixel = std::pair<int, int>;  // (x, y)
using CoverageMap = std::map<Pixel, int>;

// Sweeps the rasterizer and returns every pixel with non-zero alpha.
inline CoverageMap Sweep(RasterizerScanlineAA& ras) {
  CoverageMap out;
  if (!ras.RewindScanlines()) return out;
  ScanlineU8 sl;
  sl.Reset(ras.MinX(), ras.MaxX());
  while (ras.SweepScanline(sl)) {
    for (const ScanlineU8::Span& s : sl) {
      for (int i = 0; i < s.Len; ++i) out[{s.X + i, sl.Y()}] = s.Covers[i];
    }
  }
  return out;
}

struct CoverArea {
  long Cover = 0;
  long Area = 0;
  friend bool operator==(const CoverArea&, const CoverArea&) = default;
};

// Cover and area summed per cell position, after sorting the store.
inline std::map<Pixel, CoverArea> CellSums(RasterizerCellsAASimple& cells) {
  cells.SortCells();
  std::map<Pixel, CoverArea> out;
  if (cells.TotalCells() == 0) return out;
  for (int y = cells.MinY(); y <= cells.MaxY(); ++y) {
    const CellAA* const* row = cells.ScanlineCells(y);
    for (uint32_t i = 0; i < cells.ScanlineNumCells(y); ++i) {
      CoverArea& ca = out[{row[i]->X, row[i]->Y}];
      ca.Cover += row[i]->Cover;
      ca.Area += row[i]->Area;
    }
  }
  return out;
}

}  // namespace pelmor::raster::testing
