/*
 * Draws the fit into an RGBA buffer and encodes it as a PNG. The upper panel shows crosstalk for
 * the room, the start and the result, the lower one the near ear's colouring, and a column on the
 * right holds the legend and notes. Both panels use one set of x positions, taken from the bands'
 * centres, so each curve in PlotData needs one value per band. Later drawing covers earlier
 * drawing, so the order of the calls decides what stays visible.
 */
#include "tools/fit/plot.h"

#include <cctype>

#include "core/format.h"
#include "tools/measure/chart.h"

namespace pelmor::fit {
namespace {

namespace chart = measure::chart;
using chart::Canvas;
using chart::Curve;

constexpr chart::Color kBlue{0x7E, 0xB6, 0xE6, 255};
constexpr Curve kRoom{"room alone", chart::kRoomGrey, 2.5};
constexpr Curve kStartCentre{"start, centred", kBlue, 3.0};
// The across curves have no label here because it names the sweet spot, which is known only when
// the plot is drawn.
constexpr Curve kStartAcross{"", kBlue, 2.0, true};
constexpr Curve kResultCentre{"result, centred", chart::kAmber, 4.0};
constexpr Curve kResultAcross{"", chart::kAmber, 2.5, true};
constexpr Curve kLimit{"", {0xE4, 0xE6, 0xEA, 90}, 1.5, true};

// The two frames must keep the same left and right edges, since x positions computed for the upper
// panel are reused in the lower one.
constexpr chart::Frame kMain{104, 128, 892, 540};
constexpr chart::Frame kNearPanel{104, 584, 892, 740};
// The column starts 28 pixels right of the frames and ends at 920 + 252 = 1172, leaving the 28
// pixel margin that the effect's name also keeps.
constexpr double kLegendX = 920, kLegendW = 252;

std::vector<double> Ys(const chart::Axes& a, const std::vector<double>& v) {
  std::vector<double> out;
  for (double d : v) out.push_back(a.Y(d));
  return out;
}

}  // namespace

std::vector<uint8_t> FitPlotPixels(const PlotData& d) {
  // Four bytes per pixel. The cast comes first so that the whole product is computed as size_t.
  std::vector<uint8_t> pixels(static_cast<size_t>(kFitPlotWidth) * kFitPlotHeight * 4);
  Canvas c(pixels, kFitPlotWidth, kFitPlotHeight);
  c.Ctx().Clear(chart::kBackground);

  // The scale is fitted to all five curves together, so start and result can be compared directly.
  const chart::Axes axes = chart::FitAxes(
      kMain, {d.roomAlone, d.before.centre, d.before.across, d.after.centre, d.after.across});
  const chart::Axes nearAxes = chart::SymmetricAxes(kNearPanel, {d.before.colour, d.after.colour}, 3, 6);

  c.Text(48, 54, "Fitted to your room", 28, chart::kAmber, Canvas::Align::Left, true);
  c.Text(48, 86,
         core::Format("loudspeakers %s apart, listener at %s  ·  start: %s  ·  %s kHz",
                      measure::FormatDistance(d.room.spacing), measure::FormatDistance(d.room.distance), d.start,
                      core::FormatShortest(d.rate / 1000)),
         17, chart::kText);
  c.Text(kFitPlotWidth - 28, 54, d.effect, 17, chart::kMuted, Canvas::Align::Right, true);

  chart::DrawPlate(c, axes, false);
  chart::DrawBandRange(c, axes, d.criteria.band);
  c.Text(kMain.left - 12, kMain.top - 16, "dB: far ear over near ear, lower is better separation", 15,
         chart::kMuted);
  chart::DrawPlate(c, nearAxes, true, true);
  chart::DrawBandRange(c, nearAxes, d.criteria.band);
  c.Text(kNearPanel.left - 12, kNearPanel.top - 14,
         "dB: the near ear's level against the room alone, its mean over " + measure::DescribeRange(d.criteria.band) +
             " taken out",
         15, chart::kMuted);

  std::vector<double> xs;
  for (const measure::Band& b : d.bands) xs.push_back(axes.X(b.centre));
  // These two are kept because the washes between room and result must follow the same points as
  // the curves drawn over them.
  const std::vector<double> roomY = Ys(axes, d.roomAlone), resultY = Ys(axes, d.after.centre);
  chart::DrawWashes(c, xs, roomY, resultY);
  // The start goes down first and the centred result last, so the result stays on top where curves
  // cross.
  c.Draw(kStartAcross, xs, Ys(axes, d.before.across));
  c.Draw(kStartCentre, xs, Ys(axes, d.before.centre));
  c.Draw(kRoom, xs, roomY);
  c.Draw(kResultAcross, xs, Ys(axes, d.after.across));
  c.Draw(kResultCentre, xs, resultY);
  c.Ctx().SetColor(chart::kAmber);
  for (size_t i = 0; i < xs.size(); ++i) c.Ctx().FillCircle(xs[i], resultY[i], 4.5);

  // Each limit is a flat line of two points across the panel, drawn before the colouring curves so
  // that they lie over it.
  for (double limit : {-kMaxColouring, kMaxColouring}) {
    c.Draw(kLimit, {kNearPanel.left, kNearPanel.right}, {nearAxes.Y(limit), nearAxes.Y(limit)});
  }
  c.Draw(kStartCentre, xs, Ys(nearAxes, d.before.colour));
  c.Draw(kResultCentre, xs, Ys(nearAxes, d.after.colour));

  const std::string spot = core::FormatShortest(d.criteria.sweetSpot);
  const std::string startAcross = "start, across \u00b1" + spot + " cm";
  const std::string resultAcross = "result, across \u00b1" + spot + " cm";
  // The constants are copied to receive their labels. The label texts are named strings that live
  // until the legend has been drawn.
  Curve sa = kStartAcross, ra = kResultAcross;
  sa.label = startAcross;
  ra.label = resultAcross;
  const double h = chart::DrawLegend(c, kLegendX, kMain.top, kLegendW, {&kRoom, &kStartCentre, &sa, &kResultCentre, &ra});
  std::vector<std::string> notes = {
      core::Format("Dashed: the worse ear averaged over head positions across \u00b1%s cm, which the fit makes as "
                   "low as it can over the lighter bands.",
                   spot),
      core::Format("Lower panel: the colouring at the near ear, kept within \u00b1%s dB.",
                   core::FormatShortest(kMaxColouring)),
  };
  // The index of the first note about this particular result, 2 after the two explanations above.
  // It is taken before the result's notes are added.
  const size_t strong = notes.size();
  std::string result = "Result:";
  for (size_t i = 0; i < d.settings.size(); ++i) result += (i == 0 ? " " : ", ") + d.settings[i];
  notes.push_back(result + ".");
  // The summary starts in lower case for the text report, so its first letter is raised here. An
  // empty one is passed through, as substr(1) would throw on it.
  notes.push_back(d.summary.empty() ? d.summary : std::string(1, static_cast<char>(std::toupper(d.summary[0]))) +
                                                      d.summary.substr(1) + ".");
  // The notes start below the legend by its returned height, so they move down if the legend
  // grows.
  chart::DrawNotes(c, kLegendX + 4, kMain.top + h + 34, kLegendW - 8, notes, strong);

  c.Text(48, kFitPlotHeight - 22,
         "Listener: rigid sphere of radius 8.75 cm, Brown & Duda head shadow, 343 m/s; no room reflections.", 13,
         chart::kFaint);
  return pixels;
}

core::Result<std::string> FitPlotPng(const PlotData& d) {
  return chart::EncodePlot(FitPlotPixels(d), kFitPlotWidth, kFitPlotHeight);
}

}  // namespace pelmor::fit
