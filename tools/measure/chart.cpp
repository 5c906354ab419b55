/*
 * Draws dB-over-frequency charts into an RGBA pixel buffer and encodes it as PNG. Axes turn hertz
 * and decibels into pixels; the curve and wash functions take points already converted that way.
 * Shapes go through the raster context and text through a second image on the same pixels, so
 * whatever is drawn later covers what came before. A chart is therefore built from back to front:
 * plate and grid, then washes, then curves.
 */
#include "tools/measure/chart.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/format.h"
#include "core/image.h"
#include "panel/fontstore/fonts.h"
#include "tools/common/fail.h"
#include "tools/files/png.h"

namespace pelmor::measure::chart {
namespace {

inline constexpr core::ErrorKind ErrEncode{"plot: cannot encode the picture"};
constexpr double kCapitals = 0.69;

std::string HzLabel(double hz) {
  return hz >= 1000 ? core::FormatShortest(hz / 1000) + "k" : core::FormatShortest(hz);
}

}  // namespace

// The position is the share of the log span from kLowHz to kHighHz, so `hz` must be above zero.
// The exact 1.25k centre, 10^3.1 Hz, lies 1.15 of 2.3 decades along, in the middle of the frame.
double Axes::X(double hz) const {
  return frame.left +
         (std::log(hz) - std::log(kLowHz)) / (std::log(kHighHz) - std::log(kLowHz)) * (frame.right - frame.left);
}

// Pixel y grows downwards, so `top` dB maps to frame.top. Nothing is clamped: a value beyond the
// axis lands outside the frame.
double Axes::Y(double db) const { return frame.top + (top - db) / (top - bottom) * (frame.bottom - frame.top); }

Axes FitAxes(const Frame& frame, const std::vector<std::vector<double>>& series) {
  // Starting both extremes at 0 keeps 0 dB within the axis even when the values all lie on one
  // side of it, and gives empty series a valid range.
  double lo = 0, hi = 0;
  for (const std::vector<double>& s : series) {
    for (double v : s) {
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // The margins, 0.5 dB above and 1 dB below, keep curves off the frame's edges. Values from -22
  // to 3 give a top of ceil(3.5 / 5) * 5 = 5 and a bottom of floor(-23 / 5) * 5 = -25.
  Axes a{frame, std::ceil((hi + 0.5) / 5.0) * 5.0, std::floor((lo - 1.0) / 5.0) * 5.0, 5.0};
  // A short range is extended downwards only, so the top stays close to the highest value.
  a.bottom = std::min(a.bottom, a.top - 25.0);
  if (a.top - a.bottom > 50) a.step = 10;
  return a;
}

Axes SymmetricAxes(const Frame& frame, const std::vector<std::vector<double>>& series, double step, double least) {
  double reach = least;
  for (const std::vector<double>& s : series) {
    for (double v : s) {
      if (std::isfinite(v)) reach = std::max(reach, std::fabs(v) + 0.5);
    }
  }
  // Rounds outwards to a whole number of steps: with step 3 and least 6, a value of -7.2 asks for
  // 7.7 and the axis runs from -9 to 9.
  reach = std::ceil(reach / step) * step;
  return Axes{frame, reach, -reach, step};
}

std::string DbLabel(double db, bool signedPlus) {
  // The magnitude is formatted alone so that the sign can be added by hand; zero gets no sign,
  // even with `signedPlus`.
  const std::string t = core::FormatShortest(std::fabs(db));
  if (db < 0) return "\u2212" + t;
  return signedPlus && db > 0 ? "+" + t : t;
}

Canvas::Canvas(std::vector<uint8_t>& pixels, int width, int height)
    : width_(width),
      height_(height),
      img_(raster::NewImage(pixels, width, height, width * 4)),
      ctx_(img_),
      text_(panelskin::Image::Wrap(core::ImageView::Packed(pixels, width, height))),
      regular_(panelskin::ParseFont(fontstore::LiberationSansRegular(), kCapitals)),
      bold_(panelskin::ParseFont(fontstore::LiberationSansBold(), kCapitals)) {}

// Faces are made on first use and kept per weight and exact size. The returned reference stays
// valid when later sizes are added, because a std::map does not move its elements.
panelskin::Face& Canvas::FaceFor(double size, bool strong) {
  const auto key = std::make_pair(strong, size);
  auto it = faces_.find(key);
  if (it == faces_.end()) it = faces_.emplace(key, panelskin::Face(strong ? bold_ : regular_, size)).first;
  return it->second;
}

void Canvas::Line(double x0, double y0, double x1, double y1, Color c, double width) {
  ctx_.SetStrokeColor(c);
  ctx_.SetLineWidth(width);
  ctx_.BeginPath();
  ctx_.MoveTo(x0, y0);
  ctx_.LineTo(x1, y1);
  ctx_.Stroke();
}

// `ys` must hold at least as many values as `xs`, whose length drives the loop.
void Canvas::Polyline(const std::vector<double>& xs, const std::vector<double>& ys, Color c, double width) {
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

void Canvas::Dashed(const std::vector<double>& xs, const std::vector<double>& ys, Color c, double width, double on,
                    double off) {
  // Walk the polyline, drawing while the phase is within the dash.
  std::vector<double> dx, dy;
  // The phase lives outside the segment loop, so the pattern runs on round corners. With 9 on and
  // 6 off, a 20 pixel segment draws 0 to 9 and 15 to 20, and the next segment draws the remaining
  // 4 pixels of that dash.
  double phase = 0;
  const auto flush = [&] {
    if (dx.size() > 1) Polyline(dx, dy, c, width);
    dx.clear();
    dy.clear();
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const double len = std::hypot(xs[i + 1] - xs[i], ys[i + 1] - ys[i]);
    double at = 0;
    // A segment of zero length never enters this loop, which also keeps the divisions by `len`
    // below from dividing by zero.
    while (at < len) {
      const bool drawing = phase < on;
      const double left = drawing ? on - phase : on + off - phase;
      // Each step ends at the next dash boundary or at the segment's end, whichever comes first.
      const double step = std::min(left, len - at);
      const double t0 = at / len, t1 = (at + step) / len;
      if (drawing) {
        // Only a new dash needs its starting point. One carried over from the previous segment
        // already ends at this vertex, so it bends there as a single path.
        if (dx.empty()) {
          dx.push_back(xs[i] + t0 * (xs[i + 1] - xs[i]));
          dy.push_back(ys[i] + t0 * (ys[i + 1] - ys[i]));
        }
        dx.push_back(xs[i] + t1 * (xs[i + 1] - xs[i]));
        dy.push_back(ys[i] + t1 * (ys[i + 1] - ys[i]));
      }
      at += step;
      phase += step;
      if (phase >= on && drawing) flush();
      if (phase >= on + off) phase = 0;
    }
  }
  // Draws the dash that was still open when the polyline ended.
  flush();
}

void Canvas::Draw(const Curve& curve, const std::vector<double>& xs, const std::vector<double>& ys) {
  if (curve.dashed) {
    Dashed(xs, ys, curve.color, curve.width);
  } else {
    Polyline(xs, ys, curve.color, curve.width);
  }
}

void Canvas::Fill(const std::vector<std::pair<double, double>>& pts, Color c) {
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

double Canvas::TextWidth(const std::string& s, double size, bool strong) {
  // Measure counts in 64ths of a pixel, the same unit Text passes to Draw for x.
  return static_cast<double>(FaceFor(size, strong).Measure(s)) / 64.0;
}

void Canvas::Text(double x, double y, const std::string& s, double size, Color c, Align a, bool strong) {
  const double w = TextWidth(s, size, strong);
  const double x0 = a == Align::Left ? x : a == Align::Centre ? x - w / 2 : x - w;
  // The x position keeps its fraction of a pixel, while y is rounded to a whole pixel row.
  FaceFor(size, strong).Draw(text_, c, static_cast<int64_t>(std::floor(x0 * 64.0)), static_cast<int>(std::lround(y)),
                             s);
}

std::vector<std::string> Canvas::Wrap(const std::string& text, double size, double width) {
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find(' ', pos), text.size());
    const std::string word = text.substr(pos, end - pos);
    const std::string joined = line.empty() ? word : line + " " + word;
    // A word is never split: one wider than `width` gets a line to itself and overruns it. The
    // check for an empty line avoids emitting a blank line before such a word.
    if (!line.empty() && TextWidth(joined, size) > width) {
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

void DrawPlate(Canvas& c, const Axes& a, bool xLabels, bool signedLabels) {
  const Frame& f = a.frame;
  c.Ctx().SetColor(kEdge);
  // The edge colour reaches one pixel beyond the frame on each side, and the plate painted over it
  // leaves that pixel as a border.
  c.Ctx().FillRoundedRectangle(f.left - 1, f.top - 1, f.right - f.left + 2, f.bottom - f.top + 2, 6);
  c.Ctx().SetColor(kPlate);
  c.Ctx().FillRectangle(f.left, f.top, f.right - f.left, f.bottom - f.top);
  // Frequency: every 100 Hz step of each decade, the decades stronger.
  for (double decade = 100; decade <= 10000; decade *= 10) {
    for (int k = 1; k <= 9; ++k) {
      const double hz = decade * k;
      if (hz < kLowHz || hz > kHighHz) continue;
      // Centred on a half coordinate, a one pixel line fills a single pixel column instead of
      // blurring across two.
      const double x = std::round(a.X(hz)) + 0.5;
      c.Line(x, f.top, x, f.bottom, k == 1 ? kGridMajor : kGridMinor, 1.0);
    }
  }
  // The small tolerance keeps the top grid line when repeated addition ends slightly above
  // `a.top`.
  for (double db = a.bottom; db <= a.top + 1e-9; db += a.step) {
    const double y = std::round(a.Y(db)) + 0.5;
    c.Line(f.left, y, f.right, y, db == 0 ? kZeroLine : kGridMajor, db == 0 ? 1.5 : 1.0);
    c.Text(f.left - 12, y + 5, DbLabel(db, signedLabels), 15, kMuted, Canvas::Align::Right);
  }
  if (xLabels) DrawFrequencyLabels(c, a);
}

void DrawFrequencyLabels(Canvas& c, const Axes& a) {
  const Frame& f = a.frame;
  for (double hz : {100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 16000.0}) {
    const double x = a.X(hz);
    c.Line(x, f.bottom, x, f.bottom + 6, kMuted, 1.0);
    c.Text(x, f.bottom + 26, HzLabel(hz), 15, kMuted, Canvas::Align::Centre);
  }
  c.Text((f.left + f.right) / 2, f.bottom + 54, "frequency, Hz (third-octave bands)", 15, kMuted, Canvas::Align::Centre);
}

void DrawBandRange(Canvas& c, const Axes& a, const BandRange& range) {
  // From the lower edge of the lowest band in the range to the upper edge of the highest.
  const double lo = std::max(kLowHz, range.lo * std::pow(10.0, -0.05));
  // The default range of 200 to 8000 Hz is washed from about 178 to 8976 Hz; both ends are held to
  // the axis limits.
  const double hi = std::min(kHighHz, range.hi * std::pow(10.0, 0.05));
  // Also true for a range wholly off the axis, which then draws nothing.
  if (!(hi > lo)) return;
  c.Ctx().SetColor(kBandWash);
  c.Ctx().FillRectangle(a.X(lo), a.frame.top, a.X(hi) - a.X(lo), a.frame.bottom - a.frame.top);
}

// The three vectors run in parallel, one entry per point, and each pair of neighbours is filled
// separately.
void DrawWashes(Canvas& c, const std::vector<double>& xs, const std::vector<double>& room,
                const std::vector<double>& effect) {
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const double d0 = room[i] - effect[i], d1 = room[i + 1] - effect[i + 1];
    // y grows downwards: the effect is better where its y is larger (d < 0).
    if ((d0 >= 0) == (d1 >= 0)) {
      c.Fill({{xs[i], room[i]}, {xs[i + 1], room[i + 1]}, {xs[i + 1], effect[i + 1]}, {xs[i], effect[i]}},
             d0 + d1 < 0 ? kGainWash : kLossWash);
      continue;
    }
    // The curves cross within this segment, at the point where the interpolated difference is
    // zero: d0 = 4 and d1 = -12 give t = 4 / 16 = 0.25. The signs differ here, so the divisor
    // cannot be zero. Two triangles meet at the crossing, each coloured by its own side.
    const double t = d0 / (d0 - d1);
    const double xm = xs[i] + t * (xs[i + 1] - xs[i]);
    const double ym = room[i] + t * (room[i + 1] - room[i]);
    c.Fill({{xs[i], room[i]}, {xm, ym}, {xs[i], effect[i]}}, d0 < 0 ? kGainWash : kLossWash);
    c.Fill({{xm, ym}, {xs[i + 1], room[i + 1]}, {xs[i + 1], effect[i + 1]}}, d1 < 0 ? kGainWash : kLossWash);
  }
}

double DrawLegend(Canvas& c, double x, double y, double width, const std::vector<const Curve*>& curves) {
  const double rowH = 34, pad = 16;
  // Three curves give 32 + 102 - 8 = 126 pixels.
  const double h = pad * 2 + rowH * static_cast<double>(curves.size()) - 8;
  c.Ctx().SetColor(kEdge);
  c.Ctx().FillRoundedRectangle(x, y, width, h, 10);
  c.Ctx().SetColor(kPlate);
  c.Ctx().FillRoundedRectangle(x + 1, y + 1, width - 2, h - 2, 9);
  double row = y + pad + 10;
  for (const Curve* curve : curves) {
    c.Draw(*curve, {x + pad, x + pad + 34}, {row, row});
    c.Text(x + pad + 48, row + 5.5, std::string(curve->label), 16, kText);
    row += rowH;
  }
  return h;
}

double DrawNotes(Canvas& c, double x, double y, double width, const std::vector<std::string>& notes,
                 size_t strongFrom) {
  for (size_t n = 0; n < notes.size(); ++n) {
    // With `strongFrom` at or past the number of notes, no rule is drawn and every note stays
    // muted.
    if (n == strongFrom) {
      c.Line(x, y - 14, x + width, y - 14, kEdge, 1.0);
      y += 10;
    }
    for (const std::string& line : c.Wrap(notes[n], 14, width)) {
      c.Text(x, y, line, 14, n >= strongFrom ? kText : kMuted);
      y += 20;
    }
    y += 12;
  }
  return y;
}

core::Result<std::string> EncodePlot(const std::vector<uint8_t>& pixels, int width, int height) {
  std::optional<std::string> png = files::EncodePNG(pixels, width, height);
  if (!png) return tools::Fail(ErrEncode, "the plot could not be encoded as PNG");
  return std::move(*png);
}

}  // namespace pelmor::measure::chart
