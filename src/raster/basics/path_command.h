// Vertex commands exchanged between path sources, converters and the
// rasterizer: the low four bits are the command, the high bits flags.
#pragma once

#include <cstdint>

namespace pelmor::raster {

using PathCommand = uint32_t;

inline constexpr PathCommand kPathCmdStop = 0;
inline constexpr PathCommand kPathCmdMoveTo = 1;
inline constexpr PathCommand kPathCmdLineTo = 2;
inline constexpr PathCommand kPathCmdCurve3 = 3;
inline constexpr PathCommand kPathCmdCurve4 = 4;
inline constexpr PathCommand kPathCmdEndPoly = 8;
inline constexpr PathCommand kPathCmdMask = 0x0F;

inline constexpr PathCommand kPathFlagCCW = 0x10;
inline constexpr PathCommand kPathFlagCW = 0x20;
inline constexpr PathCommand kPathFlagClose = 0x40;

// End of a closed outline traversed counter-clockwise (0x58) or clockwise (0x68).
inline constexpr PathCommand kPathEndClosedCCW = kPathCmdEndPoly | kPathFlagClose | kPathFlagCCW;
inline constexpr PathCommand kPathEndClosedCW = kPathCmdEndPoly | kPathFlagClose | kPathFlagCW;

inline constexpr bool IsStop(PathCommand c) { return c == kPathCmdStop; }
inline constexpr bool IsMoveTo(PathCommand c) { return (c & kPathCmdMask) == kPathCmdMoveTo; }
inline constexpr bool IsVertex(PathCommand c) {
  const PathCommand k = c & kPathCmdMask;
  return k >= kPathCmdMoveTo && k < kPathCmdEndPoly;
}
inline constexpr bool IsCurve(PathCommand c) {
  const PathCommand k = c & kPathCmdMask;
  return k == kPathCmdCurve3 || k == kPathCmdCurve4;
}
inline constexpr bool IsEndPoly(PathCommand c) { return (c & kPathCmdMask) == kPathCmdEndPoly; }
inline constexpr bool IsClose(PathCommand c) { return (c & kPathFlagClose) != 0; }

// One stored vertex of a path.
struct VertexD {
  double X = 0;
  double Y = 0;
  uint8_t Cmd = kPathCmdStop;
};

}  // namespace pelmor::raster
