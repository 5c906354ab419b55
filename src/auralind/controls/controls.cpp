/*
 * Builds the plug-in's parameter list from one table of builder calls. Two helpers carry the
 * common settings: distance adds a unit-aware formatter and parser to what continuous sets up, and
 * continuous takes the default from the first factory program by parameter ID. buildControls
 * collects the builders first and then turns them into parameters in the same order.
 */
#include "auralind/controls/controls.h"

#include <utility>

#include "auralind/controls/texts.h"
#include "framework/param/builder.h"
#include "framework/param/frequency.h"

namespace auralind {

namespace param = pelmor::param;

namespace {

param::Builder continuous(uint32_t id, std::string name, std::string shortName, double min, double max,
                          std::string unit = "") {
  param::Builder b = param::New(id, std::move(name));
  // The ID doubles as the index into the first factory program, so it must be below kControlCount;
  // kFilterFrequency, 5, picks up 1400.
  b.ShortName(std::move(shortName)).Range(min, max).Default(factoryValues[0][id]).Unit(std::move(unit));
  return b;
}

param::Builder distance(uint32_t id, std::string name, std::string shortName) {
  // diagram::feed repeats these limits as 1 + 499 * value, so both have to change together.
  param::Builder b = continuous(id, std::move(name), std::move(shortName), 1, 500);
  b.Formatter(formatDistance, parseDistance);
  return b;
}

}  // namespace

std::vector<std::unique_ptr<param::Parameter>> buildControls() {
  std::vector<param::Builder> builders;
  builders.push_back(distance(kLoudspeakerDistance, "Loudspeaker Distance", "Loudspe"));
  builders.push_back(distance(kListenerDistance, "Listener Distance", "Listene"));
  // Fifteen steps between 1 and 16 give sixteen whole values.
  builders.push_back(continuous(kRecursionSteps, "Recursion Steps", "Steps", 1, 16).Steps(15));
  builders.push_back(continuous(kAttenuation, "Attenuation", "Att.", -15, 1e-9, "dB"));
  builders.push_back(continuous(kFilterType, "Filter Type", "Filter", 0, 1)
                         .ReadOnly()
                         .Formatter([](double) { return std::string(kFilterTypeText); }, nullptr));
  builders.push_back(continuous(kFilterFrequency, "Filter Frequency", "HS Freq", 20, 20000)
                         .Formatter(formatFrequency, param::FrequencyParser));
  builders.push_back(continuous(kFilterGain, "Filter Gain", "HS Gain", -20, 3, "dB"));
  builders.push_back(continuous(kOutputGain, "Output Gain", "Output", -15, 3, "dB"));
  builders.push_back(continuous(kBypass, "Bypass", "Bypass", 0, 1).Bypass());
  builders.push_back(continuous(kAGC, "AGC", "AGC", 0, 1).Toggle());

  std::vector<std::unique_ptr<param::Parameter>> controls;
  controls.reserve(builders.size());
  // Built-in definitions: the table is fixed and checked by the tests.
  for (param::Builder& b : builders) controls.push_back(b.TryBuild().first);
  return controls;
}

}  // namespace auralind
