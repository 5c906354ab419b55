/*
 * Draws through Context into small RGBA buffers and compares the bytes, or inspects the path that
 * a fill leaves in the engine. An image is a view of bytes owned by the test and the context works
 * on that image, so both must outlive the drawing. Most tests clear to opaque white first, so that
 * the default black shows exactly which pixels a shape touched. The later tests cover input at the
 * limits: huge or non-finite coordinates, empty images and rows stored bottom up.
 */
#include "raster/context/drawing_context.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "raster/shapes/rounded_rect.h"

namespace pelmor::raster {
namespace {

using Px = std::array<uint8_t, 4>;

// A stride of 0 means tightly packed rows of 4 x w bytes. The order of the members matters: they
// are initialised as declared, and image needs bytes just as ctx needs the address of image.
// Moving a Canvas would leave ctx with the old address.
struct Canvas {
  Canvas(int w, int h, int stride = 0, uint8_t fill = 0)
      : bytes(size_t(h) * size_t(stride ? stride : 4 * w), fill),
        image(NewImage(bytes, w, h, stride ? stride : 4 * w)),
        ctx(NewContextForImage(&image)) {}
  // Counts rows forward from byte 0, so it suits positive strides only; x may run into the row
  // padding.
  Px at(int x, int y) const {
    const size_t i = size_t(y) * size_t(image.Stride) + size_t(x) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
  }
  std::vector<uint8_t> bytes;
  Image image;
  std::unique_ptr<Context> ctx;
};

constexpr Px kWhite{255, 255, 255, 255};
constexpr Px kBlack{0, 0, 0, 255};

TEST(Context, ClearSetsEveryPixelExactly) {
  Canvas c(7, 5);
  // A varied pattern goes in first, so a pixel that Clear missed would stand out.
  for (size_t i = 0; i < c.bytes.size(); ++i) c.bytes[i] = uint8_t(i * 31);
  c.ctx->Clear(Color{10, 20, 30, 255});
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(c.at(x, y), (Px{10, 20, 30, 255})) << x << "," << y;
  }
}

TEST(Context, ClearLeavesRowPaddingAlone) {
  // Three pixels take 12 of the 16 bytes in a row, so at(3, y) reads the 4 bytes of padding.
  Canvas c(3, 4, 16, 0xEE);
  c.ctx->Clear(Color{1, 2, 3, 4});
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(c.at(2, y), (Px{1, 2, 3, 4}));
    EXPECT_EQ(c.at(3, y), (Px{0xEE, 0xEE, 0xEE, 0xEE})) << y;
  }
}

TEST(Context, StartsWithOpaqueBlackAndAUnitLine) {
  Canvas c(4, 4);
  EXPECT_EQ(c.ctx->Engine().GetFillColor(), (Color{0, 0, 0, 255}));
  EXPECT_EQ(c.ctx->Engine().GetLineColor(), (Color{0, 0, 0, 255}));
  EXPECT_EQ(c.ctx->Engine().GetLineWidth(), 1.0);
  EXPECT_EQ(c.ctx->Width(), 4);
  EXPECT_EQ(c.ctx->Height(), 4);
}

TEST(Context, FillRectangleOnPixelBoundariesChangesExactlyItsPixels) {
  Canvas c(4, 4);
  c.ctx->Clear(Color{255, 255, 255, 255});
  c.ctx->FillRectangle(1, 1, 2, 2);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(c.at(x, y), inside ? kBlack : kWhite) << x << "," << y;
    }
  }
}

TEST(Context, FillRectangleOnHalfPixelsBlendsHalfCoverage) {
  Canvas c(3, 2);
  c.ctx->Clear(Color{255, 255, 255, 255});
  // The rectangle spans x 0.5 to 1.5 and so covers half of pixel 0 and half of pixel 1.
  c.ctx->FillRectangle(0.5, 0, 1, 1);
  const Px half{127, 127, 127, 255};  // black at alpha 128 over white
  EXPECT_EQ(c.at(0, 0), half);
  EXPECT_EQ(c.at(1, 0), half);
  EXPECT_EQ(c.at(2, 0), kWhite);
  EXPECT_EQ(c.at(0, 1), kWhite);
}

TEST(Context, CirclesAreClosedPolygonsWithTheAutomaticStepCount) {
  struct Case {
    double r;
    size_t vertices;
  };
  Canvas c(10, 10);
  for (const Case& k : {Case{1, 7}, Case{10, 20}, Case{100, 63}}) {
    c.ctx->FillCircle(5, 5, k.r);
    const PathStorage& p = c.ctx->Engine().Path();
    // The closing command takes one entry after the vertices, hence the + 1. The counts do not add
    // up over the loop, so each fill starts a new path.
    ASSERT_EQ(p.TotalVertices(), k.vertices + 1) << k.r;
    EXPECT_EQ(p.At(0).Cmd, kPathCmdMoveTo);
    EXPECT_EQ(p.At(k.vertices).Cmd, kPathCmdEndPoly | kPathFlagClose);
  }
}

TEST(Context, RoundedRectangleRadiusIsScaledToFit) {
  Canvas c(30, 20);
  c.ctx->FillRoundedRectangle(2, 3, 20, 10, 8);
  std::vector<VertexD> got;
  const PathStorage& p = c.ctx->Engine().Path();
  for (size_t i = 0; i < p.TotalVertices(); ++i) got.push_back(p.At(i));

  Engine2D e;
  // Two radii of 8 need 16 but the height is 10, so the radius becomes 8 x 10 / 16 = 5.
  // AddRoundedRect takes opposite corners, not a size: 2 + 20 = 22 and 3 + 10 = 13.
  e.AddRoundedRect(2, 3, 22, 13, 5);
  ASSERT_EQ(e.Path().TotalVertices(), got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(e.Path().At(i).X, got[i].X) << i;
    EXPECT_EQ(e.Path().At(i).Y, got[i].Y) << i;
    EXPECT_EQ(e.Path().At(i).Cmd, got[i].Cmd) << i;
  }
  EXPECT_EQ(got.back().Cmd, kPathCmdEndPoly | kPathFlagClose);
}

TEST(Context, StrokingASingleMoveToDrawsNothing) {
  Canvas c(8, 8);
  c.ctx->Clear(Color{255, 255, 255, 255});
  const std::vector<uint8_t> before = c.bytes;
  c.ctx->SetLineWidth(3);
  c.ctx->BeginPath();
  c.ctx->MoveTo(4, 4);
  // Without a segment there is nothing to put caps on, so not even a dot of the line's width
  // appears.
  c.ctx->Stroke();
  EXPECT_EQ(c.bytes, before);
}

TEST(Context, StrokeDrawsInTheLineColourWithRoundCaps) {
  Canvas c(20, 9);
  c.ctx->Clear(Color{255, 255, 255, 255});
  // Blue is set first so that a stroke drawn in the wrong colour would show.
  c.ctx->SetColor(Color{0, 0, 255, 255});
  c.ctx->SetStrokeColor(Color{255, 0, 0, 255});
  c.ctx->SetLineWidth(4);
  c.ctx->BeginPath();
  c.ctx->MoveTo(5, 4.5);
  c.ctx->LineTo(15, 4.5);
  c.ctx->Stroke();
  // Width 4 around y = 4.5 covers 2.5 to 6.5, so rows 3 and 4 are fully red and row 0 is
  // untouched.
  EXPECT_EQ(c.at(10, 4), (Px{255, 0, 0, 255}));
  EXPECT_EQ(c.at(10, 3), (Px{255, 0, 0, 255}));
  EXPECT_EQ(c.at(10, 0), kWhite);
  EXPECT_EQ(c.at(4, 4), (Px{255, 0, 0, 255}));  // inside the round cap
  EXPECT_EQ(c.at(2, 4), kWhite);                 // the cap reaches x = 3.1
  EXPECT_EQ(c.at(17, 4), kWhite);
}

TEST(Context, ShapesFarOutsideTheImageAreClipped) {
  Canvas c(4, 3);
  c.ctx->Clear(Color{255, 255, 255, 255});
  c.ctx->FillRectangle(-1e12, 1, 2e12, 1);
  // The right edge is -50000 + 50001 = 1, so only pixel 0 of row 2 is filled; clipping must keep
  // that edge exact.
  c.ctx->FillRectangle(-50000, 2, 50001, 1);  // ends inside the image
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(c.at(x, 0), kWhite) << x;
    EXPECT_EQ(c.at(x, 1), kBlack) << x;
    EXPECT_EQ(c.at(x, 2), x == 0 ? kBlack : kWhite) << x;
  }
  c.ctx->FillCircle(1e6, 1e6, 10);
  c.ctx->FillRectangle(5, 0, 10, 10);
  EXPECT_EQ(c.at(3, 0), kWhite);
}

TEST(Context, NonFiniteCoordinatesDrawNothing) {
  Canvas c(4, 4);
  c.ctx->Clear(Color{255, 255, 255, 255});
  const std::vector<uint8_t> before = c.bytes;
  const double nan = std::nan("");
  c.ctx->FillRectangle(nan, 0, 2, 2);
  c.ctx->FillCircle(2, 2, INFINITY);
  c.ctx->FillRoundedRectangle(0, 0, 4, 4, nan);
  c.ctx->BeginPath();
  c.ctx->MoveTo(nan, 1);
  c.ctx->LineTo(nan, nan);
  c.ctx->Stroke();
  EXPECT_EQ(c.bytes, before);
}

TEST(Context, AnEmptyImageIgnoresEveryCall) {
  for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-3, 4}}) {
    // The buffer has real bytes behind it even though the image is empty, so a stray write would
    // change the fill value.
    std::vector<uint8_t> bytes(64, 0xEE);
    Image img = NewImage(bytes, w, h, 16);
    auto ctx = NewContextForImage(&img);
    ASSERT_NE(ctx, nullptr);
    ctx->Clear(Color{1, 2, 3, 4});
    ctx->FillRectangle(0, 0, 4, 4);
    ctx->FillCircle(2, 2, 2);
    ctx->FillRoundedRectangle(0, 0, 4, 4, 1);
    ctx->BeginPath();
    ctx->MoveTo(0, 0);
    ctx->LineTo(4, 4);
    ctx->Stroke();
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0xEE)) << w << "x" << h;
  }
}

TEST(Context, DrawsIntoImagesOnePixelHighOrWide) {
  for (auto [w, h] : {std::pair{5, 1}, std::pair{1, 5}, std::pair{1, 1}}) {
    Canvas c(w, h);
    c.ctx->Clear(Color{255, 255, 255, 255});
    c.ctx->FillRectangle(0, 0, 1, 1);
    EXPECT_EQ(c.at(0, 0), kBlack) << w << "x" << h;
  }
}

TEST(Context, ANullImageGivesANullContext) { EXPECT_EQ(NewContextForImage(nullptr), nullptr); }

TEST(Context, DrawsIntoBottomUpImages) {
  std::vector<uint8_t> bytes(4 * 4 * 4, 0);
  // With a stride of -16, row y starts at byte 48 - 16 x y. Row 0 is therefore at 48, where the
  // black pixel lands, and byte 0 belongs to row 3, which stays white. Canvas is not used because
  // its at() assumes a positive stride.
  Image img = NewImage(bytes, 4, 4, -16);
  auto ctx = NewContextForImage(&img);
  ctx->Clear(Color{255, 255, 255, 255});
  ctx->FillRectangle(0, 0, 1, 1);  // row 0 is stored last
  EXPECT_EQ(bytes[48], 0);
  EXPECT_EQ(bytes[51], 255);
  EXPECT_EQ(bytes[0], 255);
}

}  // namespace
}  // namespace pelmor::raster
