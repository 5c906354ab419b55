/*
 * Draws a measurement into an RGBA buffer and hands that buffer to the PNG encoder. PlotPixels
 * first collects one value per band for each series, then fits the axes, and only then paints,
 * because the curves need the axes to turn decibels into pixels. Later strokes cover earlier ones,
 * so the order of the drawing calls is part of the picture. Both panels share one set of
 * horizontal positions, and the notes beside them reuse the sentences of the text report.
 */
#include "tools/measure/plot.h"

#include <cmath>

#include "core/format.h"
#include "tools/measure/chart.h"

namespace pelmor::measure {
namespace {

using chart::Canvas;
using chart::Curve;

// The curves, drawn back to front.
constexpr Curve kRoom{"room alone", chart::kRoomGrey, 2.5};
constexpr Curve kEffect{"with the effect", chart::kAmber, 4.0};
// Entry i is drawn with series i of WorstEffectPerStep, so the order and the labels have to follow
// the non-zero entries of kOffsetSteps. The assertion below checks the number only.
constexpr Curve kMoved[] = {{"head moved ±2 cm", {0x5C, 0xC8, 0xFF, 255}, 2.0},
                            {"head moved ±5 cm", {0x7B, 0xD8, 0x8F, 255}, 2.0},
                            {"head moved ±10 cm", {0xFF, 0x5C, 0x7A, 255}, 2.0}};
constexpr Curve kNear{"near-ear colouring", {0xC7, 0x92, 0xEA, 255}, 3.0};
constexpr Curve kLimit{"", {0xC7, 0x92, 0xEA, 110}, 1.5, true};
// The extra one is the zero step, which needs no curve here because the effect's own curve shows
// it.
static_assert(std::size(kMoved) + 1 == std::size(kOffsetSteps));

// The crosstalk chart, the near-ear panel under it, the legend beside them.
constexpr chart::Frame kMain{104, 128, 892, 540};
// The left and right edges equal kMain's, which lets xs, computed from the main axes, serve this
// panel too.
constexpr chart::Frame kNearPanel{104, 584, 892, 740};
constexpr double kLegendX = 920, kLegendW = 252;

}  // namespace

std::vector<uint8_t> PlotPixels(const Measurement& m, const Conditions& s) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kPlotWidth) * kPlotHeight * 4);
  Canvas c(pixels, kPlotWidth, kPlotHeight);
  c.Ctx().Clear(chart::kBackground);

  // The series: the room and the effect where the head is, then each offset's worse side.
  const std::vector<BandFigures>& here = m.At(s.position);
  std::vector<double> room, effect, colour;
  for (const BandFigures& f : here) {
    room.push_back(f.room.Worse());
    effect.push_back(f.effect.Worse());
  }
  for (const Sides& side : Colouring(here, m.bands, s.band)) colour.push_back(side.Farthest());
  const std::vector<std::vector<double>> moved = m.WorstEffectPerStep(s.position);
  // The curves of the upper panel share one scale, so they go into a single fit.
  std::vector<std::vector<double>> all = moved;
  all.push_back(room);
  all.push_back(effect);
  const chart::Axes axes = chart::FitAxes(kMain, all);
  const chart::Axes nearAxes = chart::SymmetricAxes(kNearPanel, {colour}, 3, 6);

  c.Text(48, 54, "Crosstalk at the ears", 28, chart::kAmber, Canvas::Align::Left, true);
  c.Text(48, 86,
         core::Format("%s  ·  loudspeakers %s apart, listener at %s  ·  %s kHz", s.settings,
                      FormatDistance(s.room.spacing), FormatDistance(s.room.distance),
                      core::FormatShortest(s.rate / 1000)),
         17, chart::kText);
  c.Text(kPlotWidth - 28, 54, s.effect, 17, chart::kMuted, Canvas::Align::Right, true);

  chart::DrawPlate(c, axes, false);
  c.Text(kMain.left - 12, kMain.top - 16, "dB: far ear over near ear, lower is better separation", 15, chart::kMuted);
  chart::DrawPlate(c, nearAxes, true, true);
  chart::DrawBandRange(c, nearAxes, s.band);
  c.Text(kNearPanel.left - 12, kNearPanel.top - 14,
         "dB: the near ear's level against the room alone, its mean over " + DescribeRange(s.band) + " taken out",
         15, chart::kMuted);

  std::vector<double> xs;
  for (const Band& b : m.bands) xs.push_back(axes.X(b.centre));
  const auto ys = [](const chart::Axes& a, const std::vector<double>& v) {
    std::vector<double> out;
    for (double d : v) out.push_back(a.Y(d));
    return out;
  };
  chart::DrawWashes(c, xs, ys(axes, room), ys(axes, effect));
  // Runs backwards, i taking 2, 1, 0 for three series, so the smallest offset ends up on top of
  // the larger ones. Decrementing inside the test lets the unsigned index stop after 0.
  for (size_t i = moved.size(); i-- > 0;) c.Draw(kMoved[i], xs, ys(axes, moved[i]));
  c.Draw(kRoom, xs, ys(axes, room));
  const std::vector<double> ey = ys(axes, effect);
  c.Draw(kEffect, xs, ey);
  c.Ctx().SetColor(chart::kAmber);
  for (size_t i = 0; i < xs.size(); ++i) c.Ctx().FillCircle(xs[i], ey[i], 4.5);

  // The horizontal ends are already pixels, the panel's own edges; only the limit goes through the
  // axis.
  for (double limit : {-kColouringLimit, kColouringLimit}) {
    c.Draw(kLimit, {kNearPanel.left, kNearPanel.right}, {nearAxes.Y(limit), nearAxes.Y(limit)});
  }
  c.Draw(kNear, xs, ys(nearAxes, colour));

  std::vector<const Curve*> legend = {&kRoom, &kEffect};
  for (const Curve& curve : kMoved) legend.push_back(&curve);
  legend.push_back(&kNear);
  const double h = chart::DrawLegend(c, kLegendX, kMain.top, kLegendW, legend);
  std::vector<std::string> notes = {
      "Amber wash: the separation the effect adds at your ears; red wash: where it makes the crosstalk louder.",
      core::Format("Coloured curves: the worse ear when your head leaves the %s listening spot sideways.",
                   s.position == 0 ? "central" : "chosen"),
      core::Format("Lower panel: how the effect colours what the near ear hears; auralind fit keeps it within "
                   "the dashed \u00b1%s dB over the lighter bands.",
                   core::FormatShortest(kColouringLimit)),
  };
  // Index of the first note about this measurement: 3, after the three that explain the chart. It
  // must be taken before the verdict lines are appended.
  const size_t strong = notes.size();
  for (const std::string& line : VerdictLines(m, Summarise(m, s.position))) notes.push_back(line);
  notes.push_back(ColouringLine(m, s));
  chart::DrawNotes(c, kLegendX + 4, kMain.top + h + 34, kLegendW - 8, notes, strong);

  // The speed is spelled out and agrees with kSpeedOfSound, 34300 cm/s; changing that constant
  // means changing this text.
  c.Text(48, kPlotHeight - 22,
         "Room: " + DescribeRoom(s) + ".  Listener: rigid sphere, Brown & Duda head shadow, 343 m/s.", 13,
         chart::kFaint);
  return pixels;
}

core::Result<std::string> PlotPng(const Measurement& m, const Conditions& s) {
  return chart::EncodePlot(PlotPixels(m, s), kPlotWidth, kPlotHeight);
}

}  // namespace pelmor::measure
