// The panel's drawing state over one RGBA image: fills, lines, arcs and
// text in logical units, multiplied by the image's scale before they reach
// the drawing context. Fills and lines are opaque; text honours the
// colour's alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "panel/panelskin/font.h"
#include "panel/panelskin/image.h"
#include "raster/basics/color.h"
#include "raster/context/context.h"

namespace pelmor::panelkit {

struct point {
  double x, y;
};

enum align { alignLeft = 0, alignCentre = 1, alignRight = 2 };

// The panel's two typefaces, Liberation Sans Regular and Bold, parsed once
// per process on first use.
const panelskin::Font& typeface(bool bold);

// The advance width of a line of text in logical units, through the
// process-wide cache of unscaled faces (one lock for all panels).
double textWidth(bool bold, std::string_view text, double size);

class canvas {
 public:
  // Paints into `image` at `scale` image pixels per unit from now on; the
  // face cache is kept while the scale stays, the drawing context while the
  // image does.
  void target(const panelskin::Image& image, double scale);

  void clear(raster::Color c);
  void fill(raster::Color c, double x, double y, double w, double h);
  void round(raster::Color c, double x, double y, double w, double h, double radius);
  // A one-unit border around a fill.
  void box(raster::Color fill, raster::Color border, double x, double y, double w, double h, double radius);
  void disc(raster::Color c, double cx, double cy, double radius);
  void line(std::span<const point> points, raster::Color c, double width);
  // A polyline along the arc from angle `from` to `to` (radians, clockwise
  // on screen), at most 1.5 units of arc per segment.
  void arc(raster::Color c, double cx, double cy, double radius, double from, double to, double width);
  // One line of text on the baseline y, starting on a whole pixel.
  void text(bool bold, align a, raster::Color c, std::string_view s, double x, double y, double size);

  double scale() const { return scale_; }
  raster::Context* context() const { return ctx_.get(); }
  const panelskin::Image& image() const { return img_; }

 private:
  struct cachedFace {
    double size;
    bool bold;
    panelskin::Face face;
  };
  panelskin::Face& faceFor(double size, bool bold);
  void stroke(raster::Color c, double width);

  panelskin::Image img_;
  std::unique_ptr<raster::Context> ctx_;
  double scale_ = 0;
  bool hasFaces_ = false;
  std::vector<cachedFace> faces_;
};

}  // namespace pelmor::panelkit
