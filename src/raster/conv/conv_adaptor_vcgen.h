// Drives a vertex generator (such as the stroker) contour by contour from a
// source: each contour of the source is collected into the generator, whose
// output is then handed on.
#pragma once

#include "raster/basics/path_command.h"

namespace pelmor::raster {

template <class Source, class Generator>
class ConvAdaptorVCGen {
 public:
  explicit ConvAdaptorVCGen(Source& source) : source_(source) {}

  Generator& Gen() { return generator_; }
  const Generator& Gen() const { return generator_; }

  void Rewind(unsigned pathID) {
    source_.Rewind(pathID);
    status_ = Status::Initial;
  }

  PathCommand Vertex(double& x, double& y) {
    for (;;) {
      switch (status_) {
        case Status::Initial:
          lastCmd_ = source_.Vertex(startX_, startY_);
          status_ = Status::Accumulate;
          [[fallthrough]];
        case Status::Accumulate:
          if (IsStop(lastCmd_)) return kPathCmdStop;
          accumulate(x, y);
          generator_.Rewind(0);
          status_ = Status::Generate;
          [[fallthrough]];
        case Status::Generate: {
          const PathCommand cmd = generator_.Vertex(x, y);
          if (!IsStop(cmd)) return cmd;
          status_ = Status::Accumulate;
          break;
        }
      }
    }
  }

 private:
  enum class Status { Initial, Accumulate, Generate };

  // Feeds one contour, starting at the remembered start point, to the generator.
  void accumulate(double& x, double& y) {
    generator_.RemoveAll();
    generator_.AddVertex(startX_, startY_, kPathCmdMoveTo);
    for (;;) {
      const PathCommand cmd = source_.Vertex(x, y);
      if (IsVertex(cmd)) {
        lastCmd_ = cmd;
        if (IsMoveTo(cmd)) {
          startX_ = x;
          startY_ = y;
          return;
        }
        generator_.AddVertex(x, y, cmd);
      } else if (IsStop(cmd)) {
        lastCmd_ = kPathCmdStop;
        return;
      } else if (IsEndPoly(cmd)) {
        generator_.AddVertex(x, y, cmd);
        return;
      }
    }
  }

  Source& source_;
  Generator generator_;
  Status status_ = Status::Initial;
  PathCommand lastCmd_ = kPathCmdStop;
  double startX_ = 0;
  double startY_ = 0;
};

}  // namespace pelmor::raster
