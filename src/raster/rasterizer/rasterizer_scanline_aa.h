// Anti-aliased polygon rasterizer: vertices in, exact per-pixel coverage out,
// one scanline at a time.
#pragma once

#include <array>
#include <cstdint>

#include "raster/basics/path_command.h"
#include "raster/rasterizer/cell_store.h"
#include "raster/scanline/scanline_u8.h"

namespace pelmor::raster {

enum class FillingRule : int { NonZero = 0, EvenOdd = 1 };

// Line clipper that clips nothing: it remembers the last point and forwards
// every segment to the cell store.
class RasterizerSlNoClip {
 public:
  void ResetClipping() {}
  void ClipBox(int64_t, int64_t, int64_t, int64_t) {}
  void MoveTo(int64_t x, int64_t y) {
    x1_ = x;
    y1_ = y;
  }
  void LineTo(RasterizerCellsAASimple& cells, int64_t x, int64_t y) {
    cells.Line(x1_, y1_, x, y);
    x1_ = x;
    y1_ = y;
  }

 private:
  int64_t x1_ = 0;
  int64_t y1_ = 0;
};

class RasterizerScanlineAA {
 public:
  explicit RasterizerScanlineAA(uint32_t cellBlockLimit = kCellBlockLimit);

  void Reset();
  void ClipBox(double x1, double y1, double x2, double y2);
  void SetFillingRule(FillingRule r) { fillingRule_ = r; }
  void SetAutoClose(bool on) { autoClose_ = on; }
  // Coverage-to-alpha table; the identity unless set.
  void SetGamma(const std::array<uint8_t, 256>& table) { gamma_ = table; }
  const std::array<uint8_t, 256>& Gamma() const { return gamma_; }

  void MoveToD(double x, double y);
  void LineToD(double x, double y);
  void ClosePolygon();
  void AddVertex(double x, double y, PathCommand cmd);

  // Feeds every vertex of a source (rewound first).
  template <class Source>
  void AddPath(Source& source, unsigned pathID = 0) {
    double x = 0;
    double y = 0;
    source.Rewind(pathID);
    if (outline_.Sorted()) Reset();
    for (PathCommand cmd; !IsStop(cmd = source.Vertex(x, y));) AddVertex(x, y, cmd);
  }

  // Closes the outline and sorts the cells; false when there are none.
  bool RewindScanlines();
  // The next non-empty row; false when no rows are left.
  bool SweepScanline(ScanlineU8& sl);

  int MinX() const { return outline_.MinX(); }
  int MaxX() const { return outline_.MaxX(); }
  int MinY() const { return outline_.MinY(); }
  int MaxY() const { return outline_.MaxY(); }
  const RasterizerCellsAASimple& Cells() const { return outline_; }

  // Alpha for an accumulated area value, by the filling rule and gamma.
  unsigned CalculateAlpha(int64_t area) const;

 private:
  enum class Status { Initial = 0, MoveTo = 1, LineTo = 2, Closed = 3 };

  RasterizerCellsAASimple outline_;
  RasterizerSlNoClip clipper_;
  std::array<uint8_t, 256> gamma_;
  FillingRule fillingRule_ = FillingRule::NonZero;
  bool autoClose_ = true;
  int64_t startX_ = 0;
  int64_t startY_ = 0;
  Status status_ = Status::Initial;
  int scanY_ = 0;
};

}  // namespace pelmor::raster
