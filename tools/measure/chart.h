// The look of the command-line host's plots, in the editor's graphite with
// amber: a canvas with text in the embedded Liberation Sans, charts of dB
// over a log-frequency axis from the 100 Hz band to the 16 kHz band, their
// grids, curves and washes, and a legend box.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "panel/panelskin/font.h"
#include "panel/panelskin/image.h"
#include "raster/context/drawing_context.h"
#include "tools/measure/bands.h"

namespace pelmor::measure::chart {

using raster::Color;

inline constexpr Color kBackground{0x23, 0x25, 0x29, 255};
inline constexpr Color kPlate{0x1A, 0x1C, 0x1F, 255};
inline constexpr Color kEdge{0x3A, 0x3E, 0x44, 255};
inline constexpr Color kGridMinor{0x2A, 0x2D, 0x32, 255};
inline constexpr Color kGridMajor{0x3B, 0x40, 0x47, 255};
inline constexpr Color kZeroLine{0x6A, 0x70, 0x78, 255};
inline constexpr Color kAmber{0xFF, 0xB0, 0x00, 255};
inline constexpr Color kText{0xE4, 0xE6, 0xEA, 255};
inline constexpr Color kMuted{0xA4, 0xAA, 0xB2, 255};
inline constexpr Color kFaint{0x7C, 0x82, 0x8A, 255};
inline constexpr Color kRoomGrey{0xB4, 0xBA, 0xC2, 255};
inline constexpr Color kGainWash{0xFF, 0xB0, 0x00, 46};
inline constexpr Color kLossWash{0xE0, 0x50, 0x50, 40};
inline constexpr Color kBandWash{0xFF, 0xFF, 0xFF, 10};

// A curve's look and its legend text.
struct Curve {
  std::string_view label;
  Color color;
  double width;
  bool dashed = false;
};

// A rectangle of the canvas, in pixels.
struct Frame {
  double left, top, right, bottom;
};

// The outer edges of the 100 Hz and 16 kHz bands.
inline constexpr double kLowHz = 89.125, kHighHz = 17783;

// dB over log frequency in a frame.
struct Axes {
  Frame frame;
  double top;     // dB at the frame's top
  double bottom;  // dB at its bottom
  double step;    // dB between grid lines

  double X(double hz) const;
  double Y(double db) const;
};

// Whole 5 dB steps around every value, 0 dB always shown, at least 25 dB
// tall (10 dB steps beyond 50 dB).
Axes FitAxes(const Frame& frame, const std::vector<std::vector<double>>& series);
// Symmetric about 0 dB in steps of `step`, at least `least` dB either way,
// around every value.
Axes SymmetricAxes(const Frame& frame, const std::vector<std::vector<double>>& series, double step, double least);

// A dB figure with a true minus sign; "+" as well when `signedPlus`.
std::string DbLabel(double db, bool signedPlus = false);

class Canvas {
 public:
  enum class Align { Left, Centre, Right };

  Canvas(std::vector<uint8_t>& pixels, int width, int height);

  raster::Context& Ctx() { return ctx_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Line(double x0, double y0, double x1, double y1, Color c, double width);
  void Polyline(const std::vector<double>& xs, const std::vector<double>& ys, Color c, double width);
  // Dashes along the polyline, `on` pixels drawn and `off` left out.
  void Dashed(const std::vector<double>& xs, const std::vector<double>& ys, Color c, double width, double on = 9,
              double off = 6);
  void Draw(const Curve& curve, const std::vector<double>& xs, const std::vector<double>& ys);
  // A filled polygon (at least three points).
  void Fill(const std::vector<std::pair<double, double>>& pts, Color c);
  void Text(double x, double y, const std::string& s, double size, Color c, Align a = Align::Left,
            bool strong = false);
  double TextWidth(const std::string& s, double size, bool strong = false);
  // Words of `text` in lines no wider than `width` pixels.
  std::vector<std::string> Wrap(const std::string& text, double size, double width);

 private:
  panelskin::Face& FaceFor(double size, bool strong);

  int width_, height_;
  raster::Image img_;
  raster::Context ctx_;
  panelskin::Image text_;  // the same pixels, for the text path
  panelskin::Font regular_, bold_;
  std::map<std::pair<bool, double>, panelskin::Face> faces_;
};

// The plate of a chart, its grid and dB labels (with a "+" on the positive
// ones when `signedLabels`); with `xLabels` the frequency labels under it.
void DrawPlate(Canvas& c, const Axes& a, bool xLabels, bool signedLabels = false);
// Frequency labels and the axis title under a frame.
void DrawFrequencyLabels(Canvas& c, const Axes& a);
// A faint wash over the bands of `range`, behind the curves.
void DrawBandRange(Canvas& c, const Axes& a, const BandRange& range);
// Between the room's curve and the effect's: amber where the effect lowers
// the crosstalk, a faint red where it raises it (y in pixels).
void DrawWashes(Canvas& c, const std::vector<double>& xs, const std::vector<double>& room,
                const std::vector<double>& effect);
// A rounded box at (x, y) with one row per curve; returns its height.
double DrawLegend(Canvas& c, double x, double y, double width, const std::vector<const Curve*>& curves);
// Notes wrapped to `width` from (x, y), the ones from `strongFrom` on in
// the text colour after a rule; returns the y after the last.
double DrawNotes(Canvas& c, double x, double y, double width, const std::vector<std::string>& notes,
                 size_t strongFrom);

// RGBA pixels as PNG.
core::Result<std::string> EncodePlot(const std::vector<uint8_t>& pixels, int width, int height);

}  // namespace pelmor::measure::chart
