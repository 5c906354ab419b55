// What fit asks of a setting, on figures made here.
#include "tools/fit/criteria.h"

#include <gtest/gtest.h>

#include <numeric>

namespace pelmor::fit {
namespace {

using measure::Band;
using measure::BandFigures;

const std::vector<Band> kBands = {{200, 199.5, 178, 224, "200"}, {250, 251.2, 224, 282, "250"},
                                  {315, 316.2, 282, 355, "315"}};

// Figures at HeardAt(sweetSpot): the room at -1 dB everywhere, the effect's
// worse ear `centre` dB at the centre and `off` dB elsewhere, the near ear
// changed by `near` per band.
std::vector<std::vector<BandFigures>> Figures(double sweetSpot, double centre, double off,
                                              const std::vector<double>& near = {0, 0, 0}) {
  std::vector<std::vector<BandFigures>> out;
  for (double o : HeardAt(sweetSpot)) {
    std::vector<BandFigures> row;
    for (size_t b = 0; b < kBands.size(); ++b) {
      const double worse = o == 0 ? centre : off;
      row.push_back(BandFigures{{-1, -1}, {worse - 3, worse}, {near[b], near[b]}});
    }
    out.push_back(row);
  }
  return out;
}

TEST(Criteria, HeadPositionsStandEvenlyForTheWholeSweetSpot) {
  EXPECT_EQ(HeadPositions(0), std::vector<double>{0});
  EXPECT_EQ(HeardAt(0), std::vector<double>{0});
  const std::vector<double> p = HeadPositions(5);
  ASSERT_EQ(p.size(), static_cast<size_t>(kHeadPositions));
  EXPECT_DOUBLE_EQ(p.front(), -4.5);
  EXPECT_DOUBLE_EQ(p.back(), 4.5);
  for (size_t i = 0; i + 1 < p.size(); ++i) EXPECT_NEAR(p[i + 1] - p[i], 1.0, 1e-12);
  EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 0.0, 1e-12);
  const std::vector<double> heard = HeardAt(5);
  EXPECT_EQ(heard.size(), p.size() + 1);
  EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
  EXPECT_EQ(heard[p.size() / 2], 0.0);
}

TEST(Criteria, TheObjectiveAveragesTheWorseEarOverTheHeadPositionsAndTheGainsAreAgainstTheRoom) {
  // A perfect null at the very centre does not count; it is no head position.
  const Score s = Assess(Figures(5, -100, -12), kBands, 5);
  EXPECT_DOUBLE_EQ(s.objective, -12);
  EXPECT_DOUBLE_EQ(s.gainCentre, 99);
  EXPECT_DOUBLE_EQ(s.gainAcross, 11);
  // Without a sweet spot the centre is all there is.
  const Score centred = Assess(Figures(0, -30, -12), kBands, 0);
  EXPECT_DOUBLE_EQ(centred.objective, -30);
  EXPECT_DOUBLE_EQ(centred.gainAcross, centred.gainCentre);
}

TEST(Criteria, TheConstraintsHoldAtTheCentreWithTheColouringsMeanTakenOut) {
  struct Case {
    double centre;             // the effect's worse ear at the centre (the room is at -1 dB)
    std::vector<double> near;  // per band
    bool meets;
    std::string broken;
  };
  const Case cases[] = {
      {-20, {0, 0, 0}, true, ""},
      {0, {0, 0, 0}, true, ""},  // 1 dB worse than the room is still allowed
      {0.5, {0, 0, 0}, false,
       "worse than the room alone (at most 1 dB) at 200 Hz by 1.5 dB, 250 Hz by 1.5 dB, 315 Hz by 1.5 dB"},
      // An overall level change is Output Gain's business, not colouring.
      {-20, {10, 10, 10}, true, ""},
      {-20, {13, 7, 10}, true, ""},
      {-20, {13.5, 6.5, 10}, false, "near ear coloured beyond \u00b13 dB at 200 Hz by +3.5 dB, 250 Hz by -3.5 dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    const Score s = Assess(Figures(2, c.centre, -12, c.near), kBands, 2);
    EXPECT_EQ(s.Meets(), c.meets);
    EXPECT_EQ(s.Margins().size(), kBands.size() * 3);
    EXPECT_EQ(DescribeBroken(s, kBands), c.broken);
    double broken = 0;
    for (double m : s.Margins()) broken += m > 0 ? m : 0;
    EXPECT_DOUBLE_EQ(s.Violation(), broken);
  }
}

}  // namespace
}  // namespace pelmor::fit
