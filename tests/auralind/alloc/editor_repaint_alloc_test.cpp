// With warm caches the crosstalk editor repaints without allocating: the
// plate, the cached dial and diagram parts and the glyphs are reused, and
// the read-out texts, formatted on every paint, fit their strings.
#include <gtest/gtest.h>

#include <cmath>

#include "auralind/editor/fake_host.h"
#include "auralind/editor/layout.h"
#include "panel/panelskin/image.h"
#include "support/allocation_meter.h"

namespace auralind {
namespace {

using pelmor::testing::AllocationsDuring;

TEST(EditorRepaint, WithWarmCachesAllocatesNothing) {
  const struct {
    uint32_t id;
    double plain;
  } settings[] = {{kLoudspeakerDistance, 250}, {kListenerDistance, 42.5}, {kFilterFrequency, 12500},
                  {kOutputGain, 3},            {kAttenuation, -14.9},     {kBypass, 1}};
  for (double scale : {1.0, 2.0}) {
    auto host = std::make_shared<testing::fakeHost>();
    for (const auto& s : settings) host->setPlain(s.id, s.plain);
    auto built = newPanel(host, host->controls);
    ASSERT_TRUE(built.Ok()) << built.Err().String();
    auto& panel = **built;
    pelmor::panelskin::Image image(int(std::lround(720 * scale)), int(std::lround(300 * scale)));
    panel.Paint(image, scale);  // the plate, faces, glyphs and every part
    EXPECT_EQ(AllocationsDuring([&] {
                for (int i = 0; i < 10; ++i) {
                  panel.Tick();
                  panel.Paint(image, scale);
                }
              }),
              0u)
        << scale;
  }
}

}  // namespace
}  // namespace auralind
