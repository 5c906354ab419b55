/*
 * Sends spans and lines through the clipping renderer into a pixel format that stores its calls
 * instead of drawing, then compares the stored calls with the expected ones. RendererBase cuts
 * each request to its clip box and passes on what is left, so a request wholly outside leaves the
 * list empty. The last test puts the scanline renderer on top, so that a finished row passes
 * through both layers before it is recorded.
 */
#include "raster/renderer/renderer_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/renderer/scanline/renderer_scanline_aa_solid.h"
#include "raster/scanline/scanline_u8.h"

namespace pelmor::raster {
namespace {

// A pixel format that records what reaches it.
struct RecordingPixFmt {
  struct Call {
    int x, y, len;
    std::vector<int> covers;
    friend bool operator==(const Call&, const Call&) = default;
  };
  // The clip cases are worked out for this size: the last column is 99 and the last row 49.
  int w = 100, h = 50;
  std::vector<Call> calls;

  int Width() const { return w; }
  int Height() const { return h; }
  // Copies the covers, so a recorded call stays comparable whatever the caller later does with its
  // array.
  void BlendSolidHspan(int x, int y, int len, const Color&, const uint8_t* covers) {
    calls.push_back({x, y, len, std::vector<int>(covers, covers + len)});
  }
  // The single cover is stored as a list of one whatever len is, so a line of 11 pixels is
  // expected as {9}.
  void BlendHline(int x, int y, int len, const Color&, unsigned cover) {
    calls.push_back({x, y, len, {int(cover)}});
  }
  void Clear(const Color&) {}
};

TEST(RendererBase, ClipBoxIsIntersectedWithTheImage) {
  struct Case {
    int x1, y1, x2, y2;
    bool ok;
    core::Rect want;
  };
  // The corners passed in are inclusive while the far edge of the wanted rect is exclusive:
  // -10..20 becomes 0..21, and 0..100 stops at the width of 100.
  const Case cases[] = {
      {0, 0, 100, 50, true, {0, 0, 100, 50}},
      {100, 50, 0, 0, true, {0, 0, 100, 50}},      // corners in any order
      {-10, -10, 20, 30, true, {0, 0, 21, 31}},
      {5, 5, 5, 20, true, {5, 5, 6, 21}},          // one column: both corners are inside
      {5, 5, 20, 5, true, {5, 5, 21, 6}},          // one row
      {200, 0, 300, 10, false, {}},                // outside the image
      {0, -20, 10, -1, false, {}},
  };
  for (const Case& c : cases) {
    RecordingPixFmt pf;
    RendererBase<RecordingPixFmt> ren(pf);
    EXPECT_EQ(ren.ClipBox(c.x1, c.y1, c.x2, c.y2), c.ok) << c.x1 << "," << c.y1;
    // A refused box still replaces the clip rect, leaving a default Rect and not the previous box.
    EXPECT_EQ(ren.ClipRect(), c.want) << c.x1 << "," << c.y1;
  }
}

TEST(RendererBase, ClipsSpansToTheBox) {
  const uint8_t covers[] = {1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    int x, y, len;
    std::vector<RecordingPixFmt::Call> want;
  };
  // ClipBox is not called here, so the limits are those of the whole image. The covers must move
  // with the cut: a span at -3 loses its first three, and pixel 0 gets the 4.
  const std::vector<Case> cases = {
      {"left part cut", -3, 0, 5, {{0, 0, 2, {4, 5}}}},
      {"right part cut", 97, 1, 5, {{97, 1, 3, {1, 2, 3}}}},
      {"inside", 10, 49, 5, {{10, 49, 5, {1, 2, 3, 4, 5}}}},
      {"wholly left", -5, 0, 5, {}},
      {"wholly right", 100, 0, 5, {}},
      {"above", 10, -1, 5, {}},
      {"below", 10, 50, 5, {}},
  };
  for (const Case& c : cases) {
    RecordingPixFmt pf;
    RendererBase<RecordingPixFmt> ren(pf);
    ren.BlendSolidHspan(c.x, c.y, c.len, Color{}, covers);
    EXPECT_EQ(pf.calls, c.want) << c.name;
  }
}

TEST(RendererBase, ClipsHlinesWithEndsInAnyOrder) {
  RecordingPixFmt pf;
  RendererBase<RecordingPixFmt> ren(pf);
  ren.ClipBox(10, 10, 20, 20);
  // The third argument is the other end, not a length as in the pixel format. 25 and 5 are put in
  // order, cut to 10..20 with both ends inside, and arrive as 11 pixels from 10.
  ren.BlendHline(25, 12, 5, Color{}, 9);
  ren.BlendHline(0, 12, 9, Color{}, 9);   // left of the box
  ren.BlendHline(0, 21, 30, Color{}, 9);  // below the box
  EXPECT_EQ(pf.calls, (std::vector<RecordingPixFmt::Call>{{10, 12, 11, {9}}}));
}

TEST(RendererScanlineAASolid, RendersEverySpanOfARow) {
  RecordingPixFmt pf;
  RendererBase<RecordingPixFmt> ren(pf);
  RendererScanlineAASolid<RendererBase<RecordingPixFmt>> solid(ren);
  ScanlineU8 sl;
  sl.Reset(0, 20);
  sl.AddCell(2, 10);
  // Continues right after the cell at 2, so both join into one span of three covers; the cell at 9
  // leaves a gap and starts a second.
  sl.AddSpan(3, 2, 20);
  sl.AddCell(9, 30);
  sl.Finalize(4);
  solid.Render(sl);
  EXPECT_EQ(pf.calls,
            (std::vector<RecordingPixFmt::Call>{{2, 4, 3, {10, 20, 20}}, {9, 4, 1, {30}}}));
}

}  // namespace
}  // namespace pelmor::raster
