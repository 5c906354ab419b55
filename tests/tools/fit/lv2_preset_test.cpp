// The LV2 edition as fit writes presets for it, against the built bundle's
// own Turtle: the control input ports in order with their symbols, each the
// port of its VST3 parameter (name, range and default in the same plain
// units), and the factory programs giving the bundle's own factory presets.
#include "tools/fit/lv2_preset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tools/cli/render.h"
#include "tools/support.h"

namespace pelmor::fit {
namespace {

// Reads the built LV2 bundle's Turtle into subject, predicate and object triples and holds them
// against live instances of the VST3 plug-in. Triples runs sordi and splits its output; Objects
// and One look statements up by subject and predicate, which is how the tests walk from a plug-in
// or preset to its port nodes and on to their values. The fixture loads the module for each test,
// and Fresh creates instances from it, so every preset case starts on one of its own.
constexpr const char* kLv2Bundle = PELMOR_LV2_BUNDLE;
constexpr std::string_view kLv2 = "http://lv2plug.in/ns/lv2core#";

struct Triple {
  std::string s, p, o;  // IRIs without <>, blank nodes as _:b1, literals as their text
};

// The statements of a Turtle file, through sordi.
std::vector<Triple> Triples(const std::string& path) {
  std::vector<Triple> out;
  std::FILE* pipe = popen(("sordi '" + path + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
  // Only an EXPECT, so whatever text arrived is still parsed and the tests' own count checks fail
  // as well.
  EXPECT_EQ(pclose(pipe), 0) << "sordi " << path;
  // Strips the N-Triples marks: "1.0"^^<type> has its last quote at 4, so substr(1, 3) leaves 1.0
  // and the datatype or language tag is dropped. Escapes inside a literal stay as written.
  const auto term = [](std::string t) {
    if (t.starts_with("<")) return t.substr(1, t.size() - 2);
    if (t.starts_with("\"")) return t.substr(1, t.rfind('"') - 1);
    return t;
  };
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Subject and predicate hold no spaces, but a literal may, so only the first two spaces split
    // the line and the object runs to the last " .". In _:b1 <p> "a b" . the spaces are at 4 and 8
    // and the end at 14, giving five characters.
    const size_t a = line.find(' '), b = line.find(' ', a + 1);
    out.push_back({term(line.substr(0, a)), term(line.substr(a + 1, b - a - 1)),
                   term(line.substr(b + 1, line.rfind(" .") - b - 1))});
  }
  return out;
}

// Objects of `subject`'s `predicate`.
std::vector<std::string> Objects(const std::vector<Triple>& triples, const std::string& subject,
                                 const std::string& predicate) {
  std::vector<std::string> out;
  for (const Triple& t : triples) {
    if (t.s == subject && t.p == predicate) out.push_back(t.o);
  }
  return out;
}

// For a property that must occur exactly once. None gives "" besides the failure, and std::stoi or
// std::stod then throws on it, which ends the test; several give the first.
std::string One(const std::vector<Triple>& triples, const std::string& subject, std::string_view predicate) {
  const std::vector<std::string> o = Objects(triples, subject, std::string(predicate));
  EXPECT_EQ(o.size(), 1u) << subject << " " << predicate;
  return o.empty() ? "" : o[0];
}

class Lv2Preset : public testing::Test {
 protected:
  void SetUp() override {
    const std::string so = std::string(tools_test::kAuralindBundle) + "/Contents/x86_64-linux/Auralind.so";
    // Skipping here keeps the test body from running, so the unchecked dereferences below are
    // reached only with a module file in place.
    if (!std::filesystem::exists(so)) GTEST_SKIP() << "no Auralind module at " << so << " (build it first)";
    module = *pluginhost::Module::Load(tools_test::kAuralindBundle);
    cls = *module->EffectClass();
  }
  std::unique_ptr<pluginhost::Plugin> Fresh() { return std::move(*pluginhost::Plugin::Create(module, cls)); }

  std::shared_ptr<pluginhost::Module> module;
  pluginhost::ClassInfo cls;
};

TEST_F(Lv2Preset, EveryControlInputOfTheBundleIsItsParametersPortInTheSameUnits) {
  const std::vector<Triple> ttl = Triples(std::string(kLv2Bundle) + "/Auralind.ttl");
  const std::string type = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
  // Ordered by port index, because the Turtle may list ports in any order while kLv2Ports is
  // matched by position.
  std::map<int, std::string> inputs;  // index -> port node
  for (const std::string& node : Objects(ttl, std::string(kLv2PluginURI), std::string(kLv2) + "port")) {
    const std::vector<std::string> types = Objects(ttl, node, type);
    const auto is = [&](const char* t) { return std::count(types.begin(), types.end(), std::string(kLv2) + t) == 1; };
    if (is("ControlPort") && is("InputPort")) inputs[std::stoi(One(ttl, node, std::string(kLv2) + "index"))] = node;
  }
  // Must stop the test on a mismatch, since the loop below indexes kLv2Ports once per input found.
  // Two ports claiming one index would share a map entry and show up here too.
  ASSERT_EQ(inputs.size(), std::size(kLv2Ports)) << "the plug-in " << kLv2PluginURI << " in " << kLv2Bundle;

  const std::unique_ptr<pluginhost::Plugin> plugin = Fresh();
  size_t i = 0;
  for (const auto& [index, node] : inputs) {
    // Counts control inputs only; the LV2 index also numbers the other ports, so it can't serve as
    // the subscript.
    const Lv2Port& port = kLv2Ports[i++];
    SCOPED_TRACE(port.parameter);
    const auto at = [&](std::string_view what) { return One(ttl, node, std::string(kLv2) + std::string(what)); };
    EXPECT_EQ(at("symbol"), port.symbol) << "port " << index;
    const pluginhost::Parameter p = *plugin->FindParameter(port.parameter);
    if (port.inverted) {
      EXPECT_EQ(at("designation"), std::string(kLv2) + "enabled");
    } else {
      EXPECT_EQ(at("name"), p.title);
    }
    // An inverted port mirrors the plain value within its range: with ends 0 and 1, a plain 1
    // becomes 0 + 1 - 1 = 0. The value at normalized 0 is then the upper end, hence the min and
    // max below.
    const auto value = [&](double normalized) {
      const double plain = plugin->ToPlain(p.id, normalized);
      return port.inverted ? plugin->ToPlain(p.id, 0) + plugin->ToPlain(p.id, 1) - plain : plain;
    };
    // The bundle writes floats, and the VST3 plain value of the top of
    // Attenuation's range (-15 + 1 * (15 + 1e-9)) is a rounding off 1e-9.
    const double lo = std::min(value(0), value(1)), hi = std::max(value(0), value(1)), close = 1e-6 * (hi - lo);
    EXPECT_NEAR(std::stod(at("default")), value(p.defaultValue), close);
    EXPECT_NEAR(std::stod(at("minimum")), lo, close);
    EXPECT_NEAR(std::stod(at("maximum")), hi, close);
  }
}

TEST_F(Lv2Preset, TheFactoryProgramsGiveTheBundlesFactoryPresets) {
  const std::vector<Triple> presets = Triples(std::string(kLv2Bundle) + "/presets.ttl");
  // label -> symbol -> value
  std::map<std::string, std::map<std::string, float>> bundle;
  for (const Triple& t : presets) {
    if (t.p != "http://www.w3.org/2000/01/rdf-schema#label") continue;
    for (const std::string& node : Objects(presets, t.s, std::string(kLv2) + "port")) {
      // Parsed as float to match the narrowing of the plug-in's values further down, which lets
      // the maps be compared exactly.
      bundle[t.o][One(presets, node, std::string(kLv2) + "symbol")] =
          std::stof(One(presets, node, "http://lv2plug.in/ns/ext/presets#value"));
    }
  }
  const struct {
    std::string program;
    std::vector<cli::Setting> settings;
    std::string preset;
    // Keyed by LV2 symbol, not by parameter name: setting Bypass to 1 is expected as enabled 0,
    // because that port is inverted.
    std::map<std::string, float> changed;  // from the preset's values
  } cases[] = {
      {"Default", {}, "Default", {}},
      {"Tavrin's Space", {}, "Tavrin's Space", {}},
      {"", {{"Bypass", "1"}}, "Default", {{"enabled", 0}}},
      {"Tavrin's Space", {{"AGC", "1"}, {"Bypass", "0"}}, "Tavrin's Space", {{"agc", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + (c.settings.empty() ? "" : " with " + c.settings[0].parameter));
    ASSERT_EQ(bundle.count(c.preset), 1u) << c.preset;
    std::map<std::string, float> want = bundle.at(c.preset);
    // at() throws for a symbol the preset lacks, so a mistyped entry can't slip in as a new port.
    for (const auto& [symbol, value] : c.changed) want.at(symbol) = value;
    const std::unique_ptr<pluginhost::Plugin> plugin = Fresh();
    ASSERT_TRUE(cli::ApplyStart(*plugin, c.program, c.settings).Ok());
    const core::Result<std::vector<files::Lv2PortValue>> got = Lv2PortValues(*plugin);
    ASSERT_TRUE(got.Ok()) << got.Err().String();
    std::map<std::string, float> have;
    for (const files::Lv2PortValue& v : *got) have[v.symbol] = static_cast<float>(v.value);
    // Whole maps are compared, so a missing or surplus symbol fails as well as a wrong value.
    EXPECT_EQ(have, want);
  }
}

TEST_F(Lv2Preset, APluginWithoutTheParametersIsRefused) {
  std::shared_ptr<pluginhost::Module> fake = *pluginhost::Module::Load(tools_test::kFakeBundle);
  const std::unique_ptr<pluginhost::Plugin> plugin = std::move(*pluginhost::Plugin::Create(fake, *fake->EffectClass()));
  const core::Result<std::vector<files::Lv2PortValue>> got = Lv2PortValues(*plugin);
  ASSERT_FALSE(got.Ok());
  EXPECT_TRUE(got.Err().Is(pluginhost::ErrUnknownParameter)) << got.Err().String();
}

}  // namespace
}  // namespace pelmor::fit
