/*
 * Collects the vertices of a centre line, then produces its outline through a state machine that
 * Vertex resumes on each call. Caps and joins are computed one at a time into outVertices_, and
 * the OutVertices state hands out their points before returning to the state saved in prevStatus_.
 * An open line goes out along one side and back along the other, with a cap at each end; a closed
 * contour gives two separate polygons.
 */
#include "raster/vcgen/vcgen_stroke.h"

namespace pelmor::raster {

void VCGenStroke::RemoveAll() {
  srcVertices_.RemoveAll();
  closed_ = false;
  status_ = Status::Initial;
}

void VCGenStroke::AddVertex(double x, double y, PathCommand cmd) {
  // Any added command returns to Initial, so the next Rewind closes the sequence again.
  status_ = Status::Initial;
  if (IsMoveTo(cmd)) {
    srcVertices_.ModifyLast({x, y, 0});
  } else if (IsVertex(cmd)) {
    srcVertices_.Add({x, y, 0});
  } else if (IsEndPoly(cmd)) {
    closed_ = IsClose(cmd);
  }
}

void VCGenStroke::Rewind(unsigned) {
  // Repeated rewinds skip this step and replay the vertices already prepared.
  if (status_ == Status::Initial) {
    srcVertices_.Close(closed_);
    // Fewer than three vertices cannot enclose an area, so they are stroked as an open line.
    if (srcVertices_.Size() < 3) closed_ = false;
  }
  status_ = Status::Ready;
  srcVertex_ = 0;
  outVertex_ = 0;
}

PathCommand VCGenStroke::Vertex(double& x, double& y) {
  // cmd lives for one call: a move set by Ready or CloseFirst applies to the next point returned,
  // and later calls start again with a line.
  PathCommand cmd = kPathCmdLineTo;
  for (;;) {
    switch (status_) {
      case Status::Initial:
        Rewind(0);
        [[fallthrough]];
      case Status::Ready:
        if (srcVertices_.Size() < (closed_ ? 3u : 2u)) return kPathCmdStop;
        status_ = closed_ ? Status::Outline1 : Status::Cap1;
        cmd = kPathCmdMoveTo;
        srcVertex_ = 0;
        outVertex_ = 0;
        break;

      case Status::Cap1:
        stroker_.CalcCap(outVertices_, srcVertices_[0], srcVertices_[1], srcVertices_[0].Dist);
        // The cap covers vertex 0, so joins begin at vertex 1.
        srcVertex_ = 1;
        prevStatus_ = Status::Outline1;
        status_ = Status::OutVertices;
        outVertex_ = 0;
        break;

      case Status::Cap2: {
        const size_t n = srcVertices_.Size();
        stroker_.CalcCap(outVertices_, srcVertices_[n - 1], srcVertices_[n - 2],
                         srcVertices_[n - 2].Dist);
        prevStatus_ = Status::Outline2;
        status_ = Status::OutVertices;
        outVertex_ = 0;
        break;
      }

      // With four open vertices, joins are made at 1 and 2, then Cap2 handles 3. A closed triangle
      // gets joins at 0, 1 and 2.
      case Status::Outline1:
        if (closed_) {
          if (srcVertex_ >= srcVertices_.Size()) {
            prevStatus_ = Status::CloseFirst;
            status_ = Status::EndPoly1;
            break;
          }
        } else if (srcVertex_ >= srcVertices_.Size() - 1) {
          status_ = Status::Cap2;
          break;
        }
        stroker_.CalcJoin(outVertices_, srcVertices_.Prev(srcVertex_),
                          srcVertices_.Curr(srcVertex_), srcVertices_.Next(srcVertex_),
                          srcVertices_.Prev(srcVertex_).Dist, srcVertices_.Curr(srcVertex_).Dist);
        ++srcVertex_;
        prevStatus_ = status_;
        status_ = Status::OutVertices;
        outVertex_ = 0;
        break;

      case Status::CloseFirst:
        status_ = Status::Outline2;
        cmd = kPathCmdMoveTo;
        [[fallthrough]];
      case Status::Outline2:
        // The way back stops at vertex 1 for an open line, whose first cap already covers vertex
        // 0, and at vertex 0 for a closed one.
        if (srcVertex_ <= (closed_ ? 0u : 1u)) {
          status_ = Status::EndPoly2;
          prevStatus_ = Status::Stop;
          break;
        }
        --srcVertex_;
        // Next and Prev, with their distances, trade places compared with Outline1, so the join is
        // built for the opposite direction of travel.
        stroker_.CalcJoin(outVertices_, srcVertices_.Next(srcVertex_),
                          srcVertices_.Curr(srcVertex_), srcVertices_.Prev(srcVertex_),
                          srcVertices_.Curr(srcVertex_).Dist, srcVertices_.Prev(srcVertex_).Dist);
        prevStatus_ = status_;
        status_ = Status::OutVertices;
        outVertex_ = 0;
        break;

      case Status::OutVertices:
        if (outVertex_ >= outVertices_.size()) {
          // An exhausted list resumes the saved state within the same call, so the caller gets no
          // empty step.
          status_ = prevStatus_;
        } else {
          const PointD& p = outVertices_[outVertex_++];
          x = p.X;
          y = p.Y;
          return cmd;
        }
        break;

      case Status::EndPoly1:
        // For a closed contour this leads to CloseFirst, which opens the second polygon.
        status_ = prevStatus_;
        return kPathEndClosedCCW;

      case Status::EndPoly2:
        status_ = prevStatus_;
        return kPathEndClosedCW;

      case Status::Stop:
        return kPathCmdStop;
    }
  }
}

}  // namespace pelmor::raster
