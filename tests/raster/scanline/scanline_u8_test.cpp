/*
 * Builds single rows from cells and runs added left to right, then checks which spans come out.
 * Neighbouring columns share a span, a gap opens a new one, and columns outside the range given to
 * Reset are dropped.
 */
#include "raster/scanline/scanline_u8.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmor::raster {
namespace {

struct SpanView {
  int x, len;
  std::vector<int> covers;
  friend bool operator==(const SpanView&, const SpanView&) = default;
};

std::vector<SpanView> spans(const ScanlineU8& sl) {
  std::vector<SpanView> out;
  for (const ScanlineU8::Span& s : sl) {
    SpanView v{s.X, s.Len, {}};
    // Copies the values out, since Covers points to storage that the scanline reuses.
    for (int i = 0; i < s.Len; ++i) v.covers.push_back(s.Covers[i]);
    out.push_back(v);
  }
  return out;
}

TEST(ScanlineU8, MergesACellAndTheRunThatFollowsIntoOneSpan) {
  ScanlineU8 sl;
  sl.Reset(0, 40);
  sl.AddCell(5, 100);
  sl.AddSpan(6, 9, 255);
  ASSERT_EQ(sl.NumSpans(), 1u);
  EXPECT_EQ(sl.begin()->X, 5);
  // One cell at 5 plus nine columns from 6 to 14 make 10.
  EXPECT_EQ(sl.begin()->Len, 10);
  EXPECT_EQ(sl.begin()->Covers[0], 100);
  EXPECT_EQ(sl.begin()->Covers[9], 255);
}

TEST(ScanlineU8, StartsANewSpanAfterAGap) {
  ScanlineU8 sl;
  sl.Reset(10, 40);
  sl.AddCell(12, 7);
  sl.AddCell(13, 8);
  sl.AddCell(20, 9);
  sl.Finalize(3);
  EXPECT_EQ(sl.Y(), 3);
  EXPECT_EQ(spans(sl), (std::vector<SpanView>{{12, 2, {7, 8}}, {20, 1, {9}}}));
  sl.ResetSpans();
  EXPECT_EQ(sl.NumSpans(), 0u);
}

TEST(ScanlineU8, ClipsWritesToItsArray) {
  ScanlineU8 sl;
  sl.Reset(0, 8);  // 10 entries: columns 0..9
  sl.AddCell(-1, 50);
  sl.AddCell(10, 50);
  EXPECT_EQ(sl.NumSpans(), 0u);
  // The run covers columns -3 to 1, so three of its five entries are cut.
  sl.AddSpan(-3, 5, 77);  // columns 0 and 1 remain
  sl.AddSpan(8, 5, 66);   // columns 8 and 9 remain
  sl.AddSpan(20, 5, 66);  // entirely outside
  EXPECT_EQ(spans(sl), (std::vector<SpanView>{{0, 2, {77, 77}}, {8, 2, {66, 66}}}));
}

TEST(ScanlineU8, ResetKeepsItsArraysWhenTheyAreLargeEnough) {
  ScanlineU8 sl;
  sl.Reset(0, 100);
  sl.AddSpan(0, 3, 9);
  const uint8_t* before = sl.begin()->Covers;
  // This range needs 52 entries and 102 are already there, so the pointer must not change.
  sl.Reset(0, 50);
  sl.AddSpan(0, 3, 9);
  EXPECT_EQ(sl.begin()->Covers, before);
}

}  // namespace
}  // namespace pelmor::raster
