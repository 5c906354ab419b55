/*
 * Feeds contours to the cell store and turns the sorted cells into spans of alpha. Vertices are
 * scaled to subpixels and pass through the clipper as edges. RewindScanlines then closes and
 * sorts, after which repeated SweepScanline calls walk down the rows through scanY_. Moving to a
 * new point after sorting starts a fresh outline.
 */
#include "raster/rasterizer/rasterizer_scanline_aa.h"

#include "raster/rasterizer/int_conv.h"

namespace pelmor::raster {

RasterizerScanlineAA::RasterizerScanlineAA(uint32_t cellBlockLimit) : outline_(cellBlockLimit) {
  for (int i = 0; i < 256; ++i) gamma_[size_t(i)] = uint8_t(i);
}

void RasterizerScanlineAA::Reset() {
  outline_.Reset();
  status_ = Status::Initial;
}

void RasterizerScanlineAA::ClipBox(double x1, double y1, double x2, double y2) {
  Reset();
  clipper_.ClipBox(IntConv::Upscale(x1), IntConv::Upscale(y1), IntConv::Upscale(x2),
                   IntConv::Upscale(y2));
}

void RasterizerScanlineAA::MoveToD(double x, double y) {
  if (outline_.Sorted()) Reset();
  // The old contour must be closed before its start point is overwritten below.
  if (autoClose_) ClosePolygon();
  startX_ = IntConv::Upscale(x);
  startY_ = IntConv::Upscale(y);
  clipper_.MoveTo(startX_, startY_);
  status_ = Status::MoveTo;
}

void RasterizerScanlineAA::LineToD(double x, double y) {
  clipper_.LineTo(outline_, IntConv::Upscale(x), IntConv::Upscale(y));
  status_ = Status::LineTo;
}

void RasterizerScanlineAA::ClosePolygon() {
  // Closed and Initial are excluded, so closing again adds no second edge.
  if (status_ == Status::MoveTo || status_ == Status::LineTo) {
    clipper_.LineTo(outline_, startX_, startY_);
    status_ = Status::Closed;
  }
}

void RasterizerScanlineAA::AddVertex(double x, double y, PathCommand cmd) {
  if (IsMoveTo(cmd)) {
    MoveToD(x, y);
  } else if (IsVertex(cmd)) {
    LineToD(x, y);
  } else if (IsClose(cmd)) {
    ClosePolygon();
  }
}

bool RasterizerScanlineAA::RewindScanlines() {
  if (autoClose_) ClosePolygon();
  outline_.SortCells();
  if (outline_.TotalCells() == 0) return false;
  scanY_ = outline_.MinY();
  return true;
}

unsigned RasterizerScanlineAA::CalculateAlpha(int64_t area) const {
  // The shift is 9, so a fully covered pixel of 2 * 256 * 256 = 131072 gives 256, capped to 255
  // below. The sign depends on the contour's direction and is dropped.
  int64_t cover = area >> (kPolySubpixelShift * 2 + 1 - kAAShift);
  if (cover < 0) cover = -cover;
  if (fillingRule_ == FillingRule::EvenOdd) {
    // Coverage folds with period 512: two full windings, 512, give 0, and 384 gives 128.
    cover &= kAAMask2;
    if (cover > kAAScale) cover = kAAScale2 - cover;
  }
  if (cover > kAAMask) cover = kAAMask;
  return gamma_[size_t(cover)];
}

bool RasterizerScanlineAA::SweepScanline(ScanlineU8& sl) {
  for (;;) {
    if (!outline_.Sorted() || outline_.TotalCells() == 0 || scanY_ > outline_.MaxY()) {
      return false;
    }
    sl.ResetSpans();
    uint32_t numCells = outline_.ScanlineNumCells(scanY_);
    const CellAA* const* cells = outline_.ScanlineCells(scanY_);
    int64_t cover = 0;
    while (numCells > 0) {
      const CellAA* cur = *cells;
      int x = cur->X;
      int64_t area = cur->Area;
      cover += cur->Cover;
      // Cells of the same column are summed.
      while (--numCells > 0) {
        cur = *++cells;
        if (cur->X != x) break;
        area += cur->Area;
        cover += cur->Cover;
      }
      // cover * 512 is twice the surface of a pixel filled from its left border, and area removes
      // the part left of the edge. With zero area the edge lies on that border, so the pixel can
      // join the span below.
      if (area != 0) {
        const unsigned alpha = CalculateAlpha(cover * kAAScale2 - area);
        if (alpha != 0) sl.AddCell(x, alpha);
        ++x;
      }
      // Between two cells no edge passes, so the accumulated cover holds for the whole gap.
      if (numCells > 0 && cur->X > x) {
        const unsigned alpha = CalculateAlpha(cover * kAAScale2);
        if (alpha != 0) sl.AddSpan(x, unsigned(cur->X - x), alpha);
      }
    }
    if (sl.NumSpans() > 0) {
      sl.Finalize(scanY_);
      ++scanY_;
      return true;
    }
    ++scanY_;
  }
}

}  // namespace pelmor::raster
