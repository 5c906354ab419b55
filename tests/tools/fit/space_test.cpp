// The searched settings as points of the unit cube, with the shipped module.
#include "tools/fit/space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tools/cli/render.h"
#include "tools/pluginhost/module.h"
#include "tools/support.h"

namespace pelmor::fit {
namespace {

// Tests how Space turns points of the unit cube into plug-in settings and back, using a real
// plug-in instance. Each test makes a Space from an instance, the names to keep and the room's
// distance in centimetres, then reads the settings it gives for chosen points. Fresh builds
// instances with given starting settings, while Plain and Text pick values out of the results.
class FitSpace : public testing::Test {
 protected:
  void SetUp() override {
    const std::string so = std::string(tools_test::kAuralindBundle) + "/Contents/x86_64-linux/Auralind.so";
    if (!std::filesystem::exists(so)) GTEST_SKIP() << "no Auralind module at " << so << " (build it first)";
    core::Result<std::shared_ptr<pluginhost::Module>> m = pluginhost::Module::Load(tools_test::kAuralindBundle);
    ASSERT_TRUE(m.Ok()) << m.Err().Text();
    module = *m;
    plugin = Fresh({});
  }
  std::unique_ptr<pluginhost::Plugin> Fresh(const std::vector<cli::Setting>& settings) {
    core::Result<std::unique_ptr<pluginhost::Plugin>> p = pluginhost::Plugin::Create(module, *module->EffectClass());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(p.Ok());
    EXPECT_TRUE(cli::ApplyStart(**p, "", settings).Ok());
    return std::move(*p);
  }
  // The plain value a setting's text stands for.
  double Plain(const cli::Setting& s) {
    // Two conversions: ParseValue turns the text into a normalized value, and ToPlain turns that
    // into plain units.
    const pluginhost::Parameter p = *plugin->FindParameter(s.parameter);
    return plugin->ToPlain(p.id, *plugin->ParseValue(p, s.value));
  }
  static std::string Text(const std::vector<cli::Setting>& settings, const std::string& name) {
    for (const cli::Setting& s : settings) {
      if (s.parameter == name) return s.value;
    }
    // An empty result means the parameter isn't among the settings, which the test of kept
    // parameters relies on.
    return "";
  }

  // Declared before plugin, so the instance is destroyed while this reference still holds the
  // module.
  std::shared_ptr<pluginhost::Module> module;
  std::unique_ptr<pluginhost::Plugin> plugin;
};

TEST_F(FitSpace, EveryPointIsAPossibleSettingInThePluginsOwnDisplayTexts) {
  core::Result<Space> space = Space::Make(*plugin, {}, 200);
  ASSERT_TRUE(space.Ok()) << space.Err().Text();
  // The points below are written with six coordinates, so another entry in kSearched means
  // changing those sizes too.
  ASSERT_EQ(space->Size(), std::size(kSearched));
  // Corners and a scatter of points through the cube.
  std::vector<std::vector<double>> points = {std::vector<double>(6, 0.0), std::vector<double>(6, 1.0)};
  for (int k = 0; k < 40; ++k) {
    std::vector<double> x;
    // A repeatable scatter: each axis has its own stride, so the coordinates don't move together,
    // and fmod wraps them into [0, 1). The first point starts 0.411, 0.619.
    for (int i = 0; i < 6; ++i) x.push_back(std::fmod(0.137 * (k + 1) * (i + 3) + 0.071 * i, 1.0));
    points.push_back(x);
  }
  for (const std::vector<double>& x : points) {
    const std::vector<cli::Setting> settings = space->Settings(x);
    ASSERT_EQ(settings.size(), std::size(kSearched));
    for (size_t i = 0; i < settings.size(); ++i) {
      EXPECT_EQ(settings[i].parameter, kSearched[i]);
      const pluginhost::Parameter p = *plugin->FindParameter(settings[i].parameter);
      core::Result<double> n = plugin->ParseValue(p, settings[i].value);
      ASSERT_TRUE(n.Ok()) << settings[i].value;
      // Parsing and formatting again must give the same text, so a setting that is printed and
      // typed back in stays the same.
      EXPECT_EQ(plugin->FormatValue(p.id, *n), settings[i].value) << "a display text, as the plug-in shows it";
    }
    // Relies on the order just checked: entry 0 is the loudspeaker distance and entry 1 the
    // listener distance. More than twice the latter is a layout no room has.
    EXPECT_LE(Plain(settings[0]), 2 * Plain(settings[1])) << settings[0].value << " for " << settings[1].value;
  }
  // Recursion Steps takes whole numbers only; the shelf frequency spreads over decades.
  EXPECT_EQ(Text(space->Settings(std::vector<double>{0, 0, 0.49, 0, 0, 0}), "Recursion Steps"), "8");
  EXPECT_EQ(Text(space->Settings(std::vector<double>{0, 0, 0, 0, 0.5, 0}), "Filter Frequency"), "632 Hz");
}

TEST_F(FitSpace, TheListenerDistanceIsHeldAtTheRoomsWhileTheLoudspeakerDistanceIsSearched) {
  core::Result<Space> space = Space::Make(*plugin, {}, 200);
  ASSERT_TRUE(space.Ok());
  ASSERT_TRUE(space->HeldDistance().has_value());
  std::vector<double> x = space->Start();
  // HeldDistance is the index of the coordinate to pin and HeldCoordinate the value to pin it at;
  // the other coordinates stay at the start.
  x[*space->HeldDistance()] = space->HeldCoordinate();
  EXPECT_EQ(Text(space->Settings(x), "Listener Distance"), "2 m");
  // Beyond half the loudspeaker distance's top, not every delay is in reach: held there instead.
  core::Result<Space> far = Space::Make(*plugin, {}, 400);
  // The same x gave 2 m in the first space, so what a coordinate stands for depends on the room
  // distance passed to Make.
  EXPECT_EQ(Text(far->Settings(x), "Listener Distance"), "2.5 m");
  // The start maps back to its own values.
  const std::vector<cli::Setting> start = space->Settings(space->Start());
  EXPECT_EQ(start, (std::vector<cli::Setting>{{"Loudspeaker Distance", "1 m"},
                                             {"Listener Distance", "1 m"},
                                             {"Recursion Steps", "8"},
                                             {"Attenuation", "-6.00"},
                                             {"Filter Frequency", "1.4 kHz"},
                                             {"Filter Gain", "-10.00"}}));
}

TEST_F(FitSpace, KeptParametersLeaveTheSpaceAndTheOtherDistanceMakesRoomForAKeptOne) {
  // Names to keep match regardless of case, and "2" selects Recursion Steps. Kept returns the full
  // names in search order, not in the order given here, and 6 - 2 leaves four coordinates.
  core::Result<Space> space = Space::Make(*plugin, {"attenuation", "2"}, 200);
  ASSERT_TRUE(space.Ok()) << space.Err().Text();
  EXPECT_EQ(space->Size(), 4u);
  EXPECT_EQ(space->Kept(), (std::vector<std::string>{"Recursion Steps", "Attenuation"}));
  for (const cli::Setting& s : space->Settings(std::vector<double>(4, 0.5))) {
    EXPECT_NE(s.parameter, "Attenuation");
    EXPECT_NE(s.parameter, "Recursion Steps");
  }
  // A kept loudspeaker distance of 3 m: the listener distance searched from 1.5 m up.
  std::unique_ptr<pluginhost::Plugin> wide = Fresh({{"Loudspeaker Distance", "3 m"}, {"Listener Distance", "2 m"}});
  core::Result<Space> kept = Space::Make(*wide, {"Loudspeaker Distance"}, 200);
  ASSERT_TRUE(kept.Ok());
  // With the loudspeaker distance fixed, the listener distance is searched freely instead of being
  // held at the room's 2 m.
  EXPECT_FALSE(kept->HeldDistance().has_value());
  // All zeros is the low end of each remaining axis; for the listener distance that is half the
  // kept 3 m.
  const std::vector<cli::Setting> nearest = kept->Settings(std::vector<double>(5, 0.0));
  EXPECT_EQ(Text(nearest, "Listener Distance"), "1.5 m");
  EXPECT_EQ(Text(nearest, "Loudspeaker Distance"), "");
}

TEST_F(FitSpace, NothingToSearchAndUnknownNamesAreRefused) {
  // The last case sets only the loudspeaker distance, so the listener distance stays at its
  // default 1 m and 3 m exceeds 2 * 1 m. Its other parameters are still free, so the refusal comes
  // from the impossible pair alone.
  const struct {
    std::vector<cli::Setting> start;
    std::vector<std::string> keep;
    const core::ErrorKind* kind;
    std::string text;
  } cases[] = {
      {{}, {"Volume"}, &pluginhost::ErrUnknownParameter, "unknown parameter \"Volume\" ('auralind info' lists them)"},
      {{},
       {"Loudspeaker Distance", "Listener Distance", "Recursion Steps", "Attenuation", "Filter Frequency",
        "Filter Gain"},
       &ErrSpace,
       "every searched parameter is kept; there is nothing to search"},
      {{{"Loudspeaker Distance", "3 m"}},
       {"Loudspeaker Distance", "Listener Distance"},
       &ErrSpace,
       "the kept Loudspeaker Distance (3 m) is more than twice the kept Listener Distance (1 m), which no room "
       "has; keep at most one of them"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<pluginhost::Plugin> p = Fresh(c.start);
    core::Result<Space> space = Space::Make(*p, c.keep, 200);
    ASSERT_FALSE(space.Ok()) << c.text;
    EXPECT_TRUE(space.Err().Is(*c.kind));
    // Compares the full message, so rewording an error in Space::Make means updating it here.
    EXPECT_EQ(space.Err().Text(), c.text);
  }
}

}  // namespace
}  // namespace pelmor::fit
