#include "auralind/editor/hosted/dial_gesture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace auralind::testing {

void expectDialGestureReachesTheHostAndTheAudio(editorHost& host) {
  ASSERT_TRUE(host.open());
  host.tick(2);
  host.process(64, false);  // audio running, the cascade's history silent
  host.handler.calls.clear();

  // The master dial's centre; every 200 units of vertical travel are its whole range.
  host.press(632, 156);
  host.drag(632, 176);
  host.drag(632, 196);
  host.release(632, 196);
  host.tick();

  const double minus45 = host.normalizedOf(kOutputGainID, -4.5), minus6 = host.normalizedOf(kOutputGainID, -6);
  std::vector<std::string> seen;
  for (const auto& c : host.handler.calls) {
    if (c.what == "setDirty") continue;
    EXPECT_EQ(c.id, kOutputGainID) << c.what;
    seen.push_back(c.what);
  }
  ASSERT_EQ(seen, (std::vector<std::string>{"beginEdit", "performEdit", "performEdit", "endEdit"}));
  std::vector<double> values;
  for (const auto& c : host.handler.calls) {
    if (c.what == "performEdit") values.push_back(c.value);
  }
  EXPECT_NEAR(values[0], minus45, 1e-9);
  EXPECT_NEAR(values[1], minus6, 1e-9);
  EXPECT_NEAR(host.plainOf(kOutputGainID, values[1]), -6, 1e-9);
  EXPECT_EQ(host.parameter(kOutputGainID), values[1]);

  // The direct sound of an impulse: the input times the output gain.
  const std::vector<std::vector<float>> out = host.process(64, true);
  EXPECT_NEAR(out[0][0], std::pow(10.0, -6 / 20.0), 1e-6);
  EXPECT_EQ(out[1][0], 0.0f);
}

}  // namespace auralind::testing
