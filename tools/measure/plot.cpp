#include "tools/measure/plot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "core/format.h"
#include "core/image.h"
#include "panel/fontstore/fonts.h"
#include "panel/panelskin/font.h"
#include "panel/panelskin/image.h"
#include "raster/context/drawing_context.h"
#include "tools/common/fail.h"
#include "tools/files/png.h"

namespace pelmor::measure {
namespace {

using raster::Color;

inline constexpr core::ErrorKind ErrEncode{"measure: cannot encode the plot"};

// Lines of text in the embedded Liberation Sans, one face per weight and size.
class Labels {
 public:
  Labels()
      : regular_(panelskin::ParseFont(fontstore::LiberationSansRegular(), kCapitals)),
        bold_(panelskin::ParseFont(fontstore::LiberationSansBold(), kCapitals)) {}

  // Advance width in pixels.
  double Width(const std::string& text, double size, bool strong) {
    return static_cast<double>(FaceFor(size, strong).Measure(text)) / 64.0;
  }
  // The pen starts at x (sub-pixel) on the baseline row nearest y.
  void Draw(const panelskin::Image& img, double x, double y, const std::string& text, double size, Color c,
            bool strong) {
    FaceFor(size, strong).Draw(img, c, static_cast<int64_t>(std::floor(x * 64.0)), static_cast<int>(std::lround(y)),
                               text);
  }

 private:
  static constexpr double kCapitals = 0.69;
  panelskin::Face& FaceFor(double size, bool strong) {
    const auto key = std::make_pair(strong, size);
    auto it = faces_.find(key);
    if (it == faces_.end()) it = faces_.emplace(key, panelskin::Face(strong ? bold_ : regular_, size)).first;
    return it->second;
  }
  panelskin::Font regular_;
  panelskin::Font bold_;
  std::map<std::pair<bool, double>, panelskin::Face> faces_;
};

// The editor's look: graphite, with amber for what the effect does.
constexpr Color kBackground{0x23, 0x25, 0x29, 255};
constexpr Color kPlate{0x1A, 0x1C, 0x1F, 255};
constexpr Color kEdge{0x3A, 0x3E, 0x44, 255};
constexpr Color kGridMinor{0x2A, 0x2D, 0x32, 255};
constexpr Color kGridMajor{0x3B, 0x40, 0x47, 255};
constexpr Color kZeroLine{0x6A, 0x70, 0x78, 255};
constexpr Color kAmber{0xFF, 0xB0, 0x00, 255};
constexpr Color kText{0xE4, 0xE6, 0xEA, 255};
constexpr Color kMuted{0xA4, 0xAA, 0xB2, 255};
constexpr Color kFaint{0x7C, 0x82, 0x8A, 255};

// The curves, drawn back to front.
struct Curve {
  const char* label;
  Color color;
  double width;
};
constexpr Curve kRoom{"room alone", {0xB4, 0xBA, 0xC2, 255}, 2.5};
constexpr Curve kEffect{"with the effect", kAmber, 4.0};
constexpr Curve kMoved[] = {{"head moved ±2 cm", {0x5C, 0xC8, 0xFF, 255}, 2.0},
                            {"head moved ±5 cm", {0x7B, 0xD8, 0x8F, 255}, 2.0},
                            {"head moved ±10 cm", {0xFF, 0x5C, 0x7A, 255}, 2.0}};
static_assert(std::size(kMoved) + 1 == std::size(kOffsetSteps));

// Plot area and frequency span, in pixels and Hz.
constexpr double kLeft = 104, kTop = 128, kRight = 892, kBottom = 616;
constexpr double kLowHz = 89.125, kHighHz = 17783;  // the outer edges of the 100 Hz and 16 kHz bands
constexpr double kLegendX = 920, kLegendW = 252;

struct Axes {
  double top;     // dB at kTop
  double bottom;  // dB at kBottom
  double step;    // dB between grid lines

  double X(double hz) const {
    return kLeft + (std::log(hz) - std::log(kLowHz)) / (std::log(kHighHz) - std::log(kLowHz)) * (kRight - kLeft);
  }
  double Y(double db) const { return kTop + (top - db) / (top - bottom) * (kBottom - kTop); }
};

// Whole 5 dB steps around every value, 0 dB always shown, at least 25 dB tall.
Axes FitAxes(const std::vector<std::vector<double>>& series) {
  double lo = 0, hi = 0;
  for (const std::vector<double>& s : series) {
    for (double v : s) {
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  Axes a{std::ceil((hi + 0.5) / 5.0) * 5.0, std::floor((lo - 1.0) / 5.0) * 5.0, 5.0};
  a.bottom = std::min(a.bottom, a.top - 25.0);
  if (a.top - a.bottom > 50) a.step = 10;
  return a;
}

// A dB figure with a true minus sign.
std::string DbLabel(double db) {
  const std::string t = core::FormatShortest(std::fabs(db));
  return db < 0 ? "\u2212" + t : t;
}

std::string HzLabel(double hz) {
  return hz >= 1000 ? core::FormatShortest(hz / 1000) + "k" : core::FormatShortest(hz);
}

// Words of `text` in lines no wider than `width` pixels.
std::vector<std::string> Wrap(Labels& labels, const std::string& text, double size, double width) {
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find(' ', pos), text.size());
    const std::string word = text.substr(pos, end - pos);
    const std::string joined = line.empty() ? word : line + " " + word;
    if (!line.empty() && labels.Width(joined, size, false) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    pos = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class Painter {
 public:
  explicit Painter(std::vector<uint8_t>& pixels)
      : img_(raster::NewImage(pixels, kPlotWidth, kPlotHeight, kPlotWidth * 4)), ctx_(img_),
        text_(panelskin::Image::Wrap(core::ImageView::Packed(pixels, kPlotWidth, kPlotHeight))) {}

  raster::Context& Ctx() { return ctx_; }

  void Line(double x0, double y0, double x1, double y1, Color c, double width) {
    ctx_.SetStrokeColor(c);
    ctx_.SetLineWidth(width);
    ctx_.BeginPath();
    ctx_.MoveTo(x0, y0);
    ctx_.LineTo(x1, y1);
    ctx_.Stroke();
  }

  void Polyline(const std::vector<double>& xs, const std::vector<double>& ys, Color c, double width) {
    ctx_.SetStrokeColor(c);
    ctx_.SetLineWidth(width);
    ctx_.BeginPath();
    for (size_t i = 0; i < xs.size(); ++i) {
      if (i == 0) {
        ctx_.MoveTo(xs[i], ys[i]);
      } else {
        ctx_.LineTo(xs[i], ys[i]);
      }
    }
    ctx_.Stroke();
  }

  // A filled polygon (at least three points).
  void Fill(const std::vector<std::pair<double, double>>& pts, Color c) {
    raster::Engine2D& e = ctx_.Engine();
    e.ResetPath();
    e.FillColor(c);
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i == 0) {
        e.MoveTo(pts[i].first, pts[i].second);
      } else {
        e.LineTo(pts[i].first, pts[i].second);
      }
    }
    e.ClosePolygon();
    e.DrawPath(raster::DrawPathFlag::DrawFill);
  }

  enum class Align { Left, Centre, Right };
  void Text(double x, double y, const std::string& s, double size, Color c, Align a = Align::Left,
            bool strong = false) {
    const double w = labels_.Width(s, size, strong);
    const double x0 = a == Align::Left ? x : a == Align::Centre ? x - w / 2 : x - w;
    labels_.Draw(text_, x0, y, s, size, c, strong);
  }
  Labels& Fonts() { return labels_; }

 private:
  raster::Image img_;
  raster::Context ctx_;
  panelskin::Image text_;  // the same pixels, for the text path
  Labels labels_;
};

void DrawGrid(Painter& p, const Axes& a) {
  // Frequency: every 100 Hz step of each decade, the decades stronger.
  for (double decade = 100; decade <= 10000; decade *= 10) {
    for (int k = 1; k <= 9; ++k) {
      const double hz = decade * k;
      if (hz < kLowHz || hz > kHighHz) continue;
      const double x = std::round(a.X(hz)) + 0.5;
      p.Line(x, kTop, x, kBottom, k == 1 ? kGridMajor : kGridMinor, 1.0);
    }
  }
  for (double db = a.bottom; db <= a.top + 1e-9; db += a.step) {
    const double y = std::round(a.Y(db)) + 0.5;
    p.Line(kLeft, y, kRight, y, db == 0 ? kZeroLine : kGridMajor, db == 0 ? 1.5 : 1.0);
    p.Text(kLeft - 12, y + 5, DbLabel(db), 15, kMuted, Painter::Align::Right);
  }
  for (double hz : {100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 16000.0}) {
    const double x = a.X(hz);
    p.Line(x, kBottom, x, kBottom + 6, kMuted, 1.0);
    p.Text(x, kBottom + 26, HzLabel(hz), 15, kMuted, Painter::Align::Centre);
  }
  p.Text((kLeft + kRight) / 2, kBottom + 54, "frequency, Hz (third-octave bands)", 15, kMuted, Painter::Align::Centre);
  p.Text(kLeft - 12, kTop - 16, "dB: far ear over near ear, lower is better separation", 15, kMuted);
}

// Between the room's curve and the effect's: amber where the effect lowers
// the crosstalk, a faint red where it raises it. Segments that cross are
// split where the two curves meet.
void DrawWashes(Painter& p, const std::vector<double>& xs, const std::vector<double>& room,
                const std::vector<double>& effect) {
  constexpr Color kGain{0xFF, 0xB0, 0x00, 46};
  constexpr Color kLoss{0xE0, 0x50, 0x50, 40};
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const double d0 = room[i] - effect[i], d1 = room[i + 1] - effect[i + 1];
    // y grows downwards: the effect is better where its y is larger (d < 0).
    const auto quad = [&](double xa, double ra, double ea, double xb, double rb, double eb, double sign) {
      p.Fill({{xa, ra}, {xb, rb}, {xb, eb}, {xa, ea}}, sign < 0 ? kGain : kLoss);
    };
    if ((d0 >= 0) == (d1 >= 0)) {
      quad(xs[i], room[i], effect[i], xs[i + 1], room[i + 1], effect[i + 1], d0 + d1);
      continue;
    }
    const double t = d0 / (d0 - d1);
    const double xm = xs[i] + t * (xs[i + 1] - xs[i]);
    const double ym = room[i] + t * (room[i + 1] - room[i]);
    p.Fill({{xs[i], room[i]}, {xm, ym}, {xs[i], effect[i]}}, d0 < 0 ? kGain : kLoss);
    p.Fill({{xm, ym}, {xs[i + 1], room[i + 1]}, {xs[i + 1], effect[i + 1]}}, d1 < 0 ? kGain : kLoss);
  }
}

void DrawLegend(Painter& p, const std::vector<const Curve*>& curves, const Measurement& m, const Conditions& s) {
  const double rowH = 34, pad = 16;
  const double h = pad * 2 + rowH * static_cast<double>(curves.size()) - 8;
  p.Ctx().SetColor(kEdge);
  p.Ctx().FillRoundedRectangle(kLegendX, kTop, kLegendW, h, 10);
  p.Ctx().SetColor(kPlate);
  p.Ctx().FillRoundedRectangle(kLegendX + 1, kTop + 1, kLegendW - 2, h - 2, 9);
  double y = kTop + pad + 10;
  for (const Curve* c : curves) {
    p.Line(kLegendX + pad, y, kLegendX + pad + 34, y, c->color, c->width);
    p.Text(kLegendX + pad + 48, y + 5.5, c->label, 16, kText);
    y += rowH;
  }
  // How to read it, and what it says.
  y = kTop + h + 34;
  std::vector<std::string> notes = {
      "Amber wash: the separation the effect adds at your ears; red wash: where it makes the crosstalk louder.",
      core::Format("Coloured curves: the worse ear when your head leaves the %s listening spot sideways.",
                   s.position == 0 ? "central" : "chosen"),
  };
  for (const std::string& line : VerdictLines(m, Summarise(m, s.position))) notes.push_back(line);
  for (size_t n = 0; n < notes.size(); ++n) {
    const std::string& note = notes[n];
    if (n == 2) {
      p.Line(kLegendX + 4, y - 14, kLegendX + kLegendW - 4, y - 14, kEdge, 1.0);
      y += 10;
    }
    for (const std::string& line : Wrap(p.Fonts(), note, 14, kLegendW - 8)) {
      p.Text(kLegendX + 4, y, line, 14, n >= 2 ? kText : kMuted);
      y += 20;
    }
    y += 12;
  }
}

}  // namespace

std::vector<uint8_t> PlotPixels(const Measurement& m, const Conditions& s) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kPlotWidth) * kPlotHeight * 4);
  Painter p(pixels);
  p.Ctx().Clear(kBackground);

  // The series: the room and the effect where the head is, then each offset's worse side.
  const std::vector<BandFigures>& here = m.At(s.position);
  std::vector<double> room, effect;
  for (const BandFigures& f : here) {
    room.push_back(f.room.Worse());
    effect.push_back(f.effect.Worse());
  }
  const std::vector<std::vector<double>> moved = m.WorstEffectPerStep(s.position);
  std::vector<std::vector<double>> all = moved;
  all.push_back(room);
  all.push_back(effect);
  const Axes axes = FitAxes(all);

  p.Text(48, 54, "Crosstalk at the ears", 28, kAmber, Painter::Align::Left, true);
  p.Text(48, 86,
         core::Format("%s  ·  loudspeakers %s apart, listener at %s  ·  %s kHz", s.settings,
                      FormatDistance(s.room.spacing), FormatDistance(s.room.distance),
                      core::FormatShortest(s.rate / 1000)),
         17, kText);
  p.Text(kPlotWidth - 28, 54, s.effect, 17, kMuted, Painter::Align::Right, true);

  p.Ctx().SetColor(kEdge);
  p.Ctx().FillRoundedRectangle(kLeft - 1, kTop - 1, kRight - kLeft + 2, kBottom - kTop + 2, 6);
  p.Ctx().SetColor(kPlate);
  p.Ctx().FillRectangle(kLeft, kTop, kRight - kLeft, kBottom - kTop);
  DrawGrid(p, axes);

  std::vector<double> xs;
  for (const Band& b : m.bands) xs.push_back(axes.X(b.centre));
  const auto ys = [&](const std::vector<double>& v) {
    std::vector<double> out;
    for (double d : v) out.push_back(axes.Y(d));
    return out;
  };
  DrawWashes(p, xs, ys(room), ys(effect));
  for (size_t i = moved.size(); i-- > 0;) p.Polyline(xs, ys(moved[i]), kMoved[i].color, kMoved[i].width);
  p.Polyline(xs, ys(room), kRoom.color, kRoom.width);
  const std::vector<double> ey = ys(effect);
  p.Polyline(xs, ey, kEffect.color, kEffect.width);
  p.Ctx().SetColor(kAmber);
  for (size_t i = 0; i < xs.size(); ++i) p.Ctx().FillCircle(xs[i], ey[i], 4.5);

  std::vector<const Curve*> legend = {&kRoom, &kEffect};
  for (const Curve& c : kMoved) legend.push_back(&c);
  DrawLegend(p, legend, m, s);

  p.Text(48, kPlotHeight - 22,
         "Room: " + DescribeRoom(s) + ".  Listener: rigid sphere, Brown & Duda head shadow, 343 m/s.", 13, kFaint);
  return pixels;
}

core::Result<std::string> PlotPng(const Measurement& m, const Conditions& s) {
  const std::vector<uint8_t> pixels = PlotPixels(m, s);
  std::optional<std::string> png = files::EncodePNG(pixels, kPlotWidth, kPlotHeight);
  if (!png) return tools::Fail(ErrEncode, "the plot could not be encoded as PNG");
  return std::move(*png);
}

}  // namespace pelmor::measure
