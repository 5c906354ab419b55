// fit's words and picture, from figures made here.
#include <gtest/gtest.h>

#include "tools/fit/plot.h"
#include "tools/fit/report.h"

namespace pelmor::fit {
namespace {

// Checks fit's report texts as whole strings and its plot by colour, with no audio or plug-in
// involved. The plot test fills a PlotData with synthetic curves, renders it, and lets Has look
// for one exactly matching pixel inside the box where each element belongs. Moving an element or
// changing its colour in the plot means changing these boxes and colours too.
TEST(FitReport, ShellWordsAndTheSummaryLine) {
  const struct {
    std::string text, word;
  } words[] = {
      {"Attenuation=-0.36", "Attenuation=-0.36"},
      {"Loudspeaker Distance=2.1 m", "\"Loudspeaker Distance=2.1 m\""},
      {"Tavrin's Space", "\"Tavrin's Space\""},
      {"a\"b$c", "\"a\\\"b\\$c\""},
      {"", "\"\""},
  };
  // A space, quote or apostrophe puts the word in double quotes, with inner double quotes and
  // dollars escaped; an empty word becomes "" so that it still counts as an argument.
  for (const auto& w : words) EXPECT_EQ(ShellWord(w.text), w.word);
  Score start, result;
  start.gainCentre = 4.56;
  start.gainAcross = 1.94;
  result.gainCentre = 38.51;
  result.gainAcross = 9.21;
  EXPECT_EQ(SummaryLine(start, result, Criteria{}),
            "separation gain over 200 Hz \u2013 8 kHz: start 4.6 dB at the sweet spot, 1.9 dB across \u00b15 cm; "
            "result 38.5 dB at the sweet spot, 9.2 dB across \u00b15 cm");
  // A zero second field turns "across ±5 cm" into "at the centre alone", though the figure still
  // comes from gainAcross: 1.94 prints as 1.9.
  EXPECT_EQ(SummaryLine(start, result, Criteria{{250, 4000}, 0}),
            "separation gain over 250 Hz \u2013 4 kHz: start 4.6 dB at the sweet spot, 1.9 dB at the centre alone; "
            "result 38.5 dB at the sweet spot, 9.2 dB at the centre alone");
}

struct Rgb {
  uint8_t r, g, b;
};
// The box is half-open and isn't checked against the plot, so callers must keep it inside. Blended
// edge pixels don't match; one pixel of the pure colour is enough.
bool Has(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * kFitPlotWidth + x) * 4];
      if (p[0] == c.r && p[1] == c.g && p[2] == c.b) return true;
    }
  }
  return false;
}

TEST(FitPlot, StartAndResultOnOneChartWithTheColouringUnderIt) {
  PlotData d;
  d.effect = "Crosstalk Cancellation";
  d.start = "program \"Default\"";
  d.settings = {"Recursion Steps 9"};
  d.summary = "separation gain over 200 Hz \u2013 8 kHz: start 1 dB";
  d.room = {180, 200};
  d.bands = measure::ThirdOctaveBands(24000);
  // One value per band in every curve. Start and result are 18 apart at the first band and close
  // by only 0.3 a band, so they stay distinct.
  for (size_t b = 0; b < d.bands.size(); ++b) {
    const double x = static_cast<double>(b);
    d.roomAlone.push_back(-0.5 * x);
    d.before.centre.push_back(-2 - 0.5 * x);
    d.before.across.push_back(-1 - 0.5 * x);
    d.before.colour.push_back(1);
    d.after.centre.push_back(-20 - 0.2 * x);
    d.after.across.push_back(-12 - 0.2 * x);
    // Alternating signs put the result's colouring on both sides of zero.
    d.after.colour.push_back(b % 2 ? 2.5 : -2.5);
  }
  const std::vector<uint8_t> px = FitPlotPixels(d);
  // Has to hold before Has indexes into the pixels.
  ASSERT_EQ(px.size(), size_t{kFitPlotWidth} * kFitPlotHeight * 4);
  for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255) << "opaque";
  const Rgb amber{0xFF, 0xB0, 0x00}, blue{0x7E, 0xB6, 0xE6};
  EXPECT_TRUE(Has(px, 40, 20, 400, 60, amber)) << "the title";
  EXPECT_TRUE(Has(px, 104, 128, 892, 540, amber)) << "the result";
  EXPECT_TRUE(Has(px, 104, 128, 892, 540, blue)) << "the start";
  EXPECT_TRUE(Has(px, 104, 584, 892, 740, amber)) << "the result's colouring";
  EXPECT_TRUE(Has(px, 104, 584, 892, 740, blue)) << "the start's colouring";
  EXPECT_TRUE(Has(px, 920, 128, 1172, 330, blue)) << "the legend";
}

}  // namespace
}  // namespace pelmor::fit
