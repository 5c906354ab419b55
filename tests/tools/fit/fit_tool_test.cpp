// `auralind fit` with the shipped module: the result against the start and
// the factory programs, the constraints as `measure` sees the written state,
// --keep, the state and the VST3 and LV2 presets, and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "tools/cli/render.h"
#include "tools/fit/criteria.h"
#include "tools/fit/evaluator.h"
#include "tools/fit/lv2_preset.h"
#include "tools/pluginhost/module.h"
#include "tools/pluginhost/plugin.h"
#include "tools/support.h"

namespace pelmor::tools_test {
namespace {

// CSV cells by header name, one map per row.
std::vector<std::map<std::string, double>> ParseCsv(const std::string& text) {
  // The header line fixes the names and their order, and each later line is read cell by cell
  // against them. Every cell must be a number, since std::stod throws on anything else.
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  std::istringstream header(line);
  for (std::string cell; std::getline(header, cell, ',');) names.push_back(cell);
  std::vector<std::map<std::string, double>> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::map<std::string, double> row;
    for (const std::string& name : names) {
      // A fresh string for each cell: in a row that is too short it stays empty and std::stod
      // throws, instead of the previous cell being used again.
      std::string cell;
      std::getline(fields, cell, ',');
      row[name] = std::stod(cell);
    }
    rows.push_back(row);
  }
  return rows;
}

// The objective from fit's CSV: the worse ear ("start" or "result") averaged
// over the bands that count and the head positions of a 5 cm sweet spot.
double Objective(const std::vector<std::map<std::string, double>>& rows, const std::string& side) {
  // Ten positions from -4.5 to 4.5 cm, one cm apart. The centre is not among them.
  const std::vector<double> positions = fit::HeadPositions(5);
  double sum = 0;
  int n = 0;
  for (const auto& r : rows) {
    // std::find compares exactly, so a row counts only if its offset reads back as the very number
    // HeadPositions gives.
    if (r.at("in_band") != 1 || std::find(positions.begin(), positions.end(), r.at("offset_cm")) == positions.end()) {
      continue;
    }
    // The levels are in dB, so the larger one is the ear with more crosstalk.
    sum += std::max(r.at(side + "_left_db"), r.at(side + "_right_db"));
    ++n;
  }
  // Third-octave bands from 200 Hz to 8 kHz number 17, times ten head positions. A wrong count
  // would mean that the average covers other rows than fit's own objective.
  EXPECT_EQ(n, 17 * 10);
  return sum / n;
}

// The --set entries of the report's line that gives the result (each word
// bare or in double quotes).
std::vector<cli::Setting> SetLines(const std::string& report) {
  std::vector<cli::Setting> out;
  // If the report lacks this phrase, at is npos and substr throws, which fails the calling test.
  const size_t at = report.find("to use the result");
  // The section runs to the next empty line, so --set entries spread over several lines are all
  // found.
  const std::string line = report.substr(at, report.find("\n\n", at) - at);
  for (size_t pos = line.find("--set "); pos != std::string::npos; pos = line.find("--set ", pos)) {
    // Skips the six characters of "--set " to stand on the value or its opening quote.
    pos += 6;
    const bool quoted = line[pos] == '"';
    // A quoted word ends at its closing quote, since names such as Filter Gain contain blanks; a
    // bare one ends at the next blank or the end of the text. With the opening quote at 6 and the
    // closing one at 25, the text starts at 7 and is 25 - 6 - 1 = 18 characters long, as "Filter
    // Gain=-19.55" is.
    const size_t end = quoted ? line.find('"', pos + 1) : std::min(line.find(' ', pos), line.size());
    out.push_back(*cli::ParseSetting(line.substr(pos + (quoted ? 1 : 0), end - pos - (quoted ? 1 : 0))));
    pos = end;
  }
  return out;
}

// A report without the time its search took.
std::string WithoutTiming(std::string report) {
  // Cuts from the phrase to the end of its line and keeps the line break, so that two runs can be
  // compared. A report without the phrase comes back unchanged.
  const size_t at = report.find(" tried in ");
  if (at != std::string::npos) report.erase(at, report.find('\n', at) - at);
  return report;
}

// Gives each test the loaded module, a scratch folder and a HOME inside that folder, so presets
// written by the tool never reach the real home. Tests run the tool through Run and check its
// files with plugins of their own from Fresh.
class Fit : public testing::Test {
 protected:
  void SetUp() override {
    const std::string so = std::string(kAuralindBundle) + "/Contents/x86_64-linux/Auralind.so";
    // GTEST_SKIP returns from SetUp at once, so HOME is then neither saved nor changed, and module
    // stays null. The test body does not run, but TearDown does.
    if (!std::filesystem::exists(so)) GTEST_SKIP() << "no Auralind module at " << so << " (build it first)";
    module = *pluginhost::Module::Load(kAuralindBundle);
    cls = *module->EffectClass();
    // The tool's ~/.vst3 is a private one.
    if (const char* home = std::getenv("HOME")) savedHome = home;
    // The folder is made before HOME points to it. The final 1 of setenv replaces the value that
    // is there.
    std::filesystem::create_directories(dir / "home");
    setenv("HOME", (dir / "home").c_str(), 1);
  }
  void TearDown() override {
    // After a skipped SetUp savedHome is empty and HOME is left alone.
    if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
  }
  ToolRun Run(const std::string& command, std::vector<std::string> extra) {
    // The command has to come first; the plugin is named explicitly so that the tool uses the same
    // bundle the fixture loaded.
    std::vector<std::string> args = {command, "--plugin", kAuralindBundle};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }
  // Every call creates another instance from the one loaded module, so two of them can be given
  // different states and compared.
  std::unique_ptr<pluginhost::Plugin> Fresh() { return std::move(*pluginhost::Plugin::Create(module, cls)); }
  std::string PresetPath(const std::string& name) {
    // The folders below presets are the vendor and the class name, in the private home.
    return dir / ("home/.vst3/presets/Tarnwick/Crosstalk Cancellation/" + name + ".vstpreset");
  }
  // The LV2 preset bundle of `name` (a name that is its own safe form).
  std::string Lv2Bundle(const std::string& name) { return dir / ("home/.lv2/Auralind-" + name + ".preset.lv2"); }

  ScratchDir dir;
  std::string savedHome;
  std::shared_ptr<pluginhost::Module> module;
  pluginhost::ClassInfo cls;
};

TEST_F(Fit, A180By200RoomBeatsBothFactoryProgramsAndMeasureFindsTheConstraintsMet) {
  // No start is given, so the search begins at the plugin's defaults, and the report's --set
  // entries can later be applied to a fresh plugin.
  const ToolRun r = Run("fit", {"--room", "180,200", "--csv", dir / "fit.csv", "--save-state", dir / "fit.state",
                                "--plot", dir / "fit.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no progress bar when standard error is not a terminal";
  // These pieces pin the table, the level note, the reusable options, the gain summary and the
  // list of files, without fixing figures that the search may change.
  for (const char* want : {"Crosstalk Cancellation fitted to loudspeakers 1.8 m apart, listener 2 m from each",
                           "  Loudspeaker Distance  1 m ", "dB louder than its inputs (the start: +3.0 dB)",
                           "to use the result, add to the start's options:\n  --set ",
                           "\nseparation gain over 200 Hz \u2013 8 kHz: start ", "wrote " }) {
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n---\n" << r.out;
  }

  // The objective, from fit's own CSV and, for "Tavrin's Space", as fit would score it.
  const auto rows = ParseCsv(ReadText(dir / "fit.csv"));
  const double fitted = Objective(rows, "result");
  // The job names only the program, and Evaluate gets an empty argument, so the score is that of
  // the program as it stands in the same room under the default criteria.
  measure::MeasureJob tavrin;
  tavrin.program = "Tavrin's Space";
  fit::Evaluator evaluator(module, cls, tavrin, "", measure::Room{180, 200}, fit::Criteria{});
  const double tavrins = evaluator.Evaluate({})->score.objective;
  constexpr double kMargin = 3;  // dB of less crosstalk than either program
  // Less crosstalk is a lower level, so the result must lie more than 3 dB below: against a start
  // of -9 dB it would have to be under -12 dB.
  EXPECT_LT(fitted, Objective(rows, "start") - kMargin);
  EXPECT_LT(fitted, tavrins - kMargin);

  // The written state as measure sees it: no band more than 1 dB worse than
  // the room, no colouring beyond 3 dB (the CSV rounds to 0.01 dB).
  const ToolRun m = Run("measure", {"--load-state", dir / "fit.state", "--room", "180,200", "--csv", dir / "m.csv"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  std::vector<std::map<std::string, double>> centre;
  for (const auto& row : ParseCsv(ReadText(dir / "m.csv"))) {
    // Only the centre is kept because the constraints apply there, while the objective covers the
    // head positions around it.
    if (row.at("offset_cm") == 0 && row.at("band_hz") >= 200 && row.at("band_hz") <= 8000) centre.push_back(row);
  }
  // The means below divide by 17, so any other number of rows has to stop the test.
  ASSERT_EQ(centre.size(), 17u);
  double meanLeft = 0, meanRight = 0;
  for (const auto& row : centre) {
    // Compares the worse ear with the effect to the worse ear of the room alone. Each level may be
    // off by 0.005 dB from rounding, which makes 0.01 dB for the difference.
    EXPECT_LE(std::max(row.at("effect_left_db"), row.at("effect_right_db")) -
                  std::max(row.at("room_left_db"), row.at("room_right_db")),
              fit::kMaxLoss + 0.01)
        << row.at("band_hz");
    // The mean is taken for each ear over all bands, since an even change of level is not
    // colouring. It must be complete before any band is held against it, hence the second loop.
    meanLeft += row.at("near_left_db") / 17;
    meanRight += row.at("near_right_db") / 17;
  }
  for (const auto& row : centre) {
    // Only the deviation from the mean counts: near ear changes of 13.5, 6.5 and 10 dB have a mean
    // of 10, and the first would be 3.5 dB off and too much.
    EXPECT_LE(std::fabs(row.at("near_left_db") - meanLeft), fit::kMaxColouring + 0.02) << row.at("band_hz");
    EXPECT_LE(std::fabs(row.at("near_right_db") - meanRight), fit::kMaxColouring + 0.02) << row.at("band_hz");
  }

  // The report's --set lines give exactly the written state.
  std::unique_ptr<pluginhost::Plugin> fromLines = Fresh(), fromState = Fresh();
  // The empty string names no program, so the settings are laid over the defaults, just as fit's
  // own start was.
  ASSERT_TRUE(cli::ApplyStart(*fromLines, "", SetLines(r.out)).Ok());
  ASSERT_TRUE(fromState->LoadState(ReadText(dir / "fit.state")).Ok());
  for (const pluginhost::Parameter& p : fromState->Parameters()) {
    // Exact equality is meant: the texts in the report must carry enough digits to give back the
    // same normalized values. Looping over all parameters also catches one that changed without
    // being reported.
    EXPECT_EQ(fromLines->Normalized(p.id), fromState->Normalized(p.id)) << p.title;
  }
  const std::string png = ReadText(dir / "fit.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // After the 8-byte signature come the length and type of the first chunk, so width and height
  // stand at 16 and 20, high byte first: 0x04b0 is 1200 and 0x0384 is 900. The length 8 is passed
  // because the literal contains zero bytes.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x04\xb0\0\0\x03\x84", 8)) << "1200 x 900";
}

TEST_F(Fit, WhenTheEffectAlreadyFitsTheRoomTheResultIsNoWorseThanTheStart) {
  const ToolRun r = Run("fit", {"--room", "100,100", "--band", "200-2000", "--csv", dir / "fit.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = ParseCsv(ReadText(dir / "fit.csv"));
  std::vector<std::map<std::string, double>> counted;
  for (const auto& row : rows) {
    // A single offset picks each band once, so the number of rows is the number of bands.
    if (row.at("in_band") == 1 && row.at("offset_cm") == 0.5) counted.push_back(row);
  }
  EXPECT_EQ(counted.size(), 11u) << "200 Hz to 2 kHz";
  double start = 0, result = 0;
  for (const auto& row : rows) {
    // Picks the head positions by arithmetic: 4.5 leaves a remainder of 0.5 and counts, while 0
    // and whole offsets such as 5 do not.
    if (row.at("in_band") != 1 || std::fabs(row.at("offset_cm")) > 5 || row.at("offset_cm") == 0 ||
        std::fmod(std::fabs(row.at("offset_cm")), 1.0) != 0.5) {
      continue;
    }
    start += std::max(row.at("start_left_db"), row.at("start_right_db"));
    result += std::max(row.at("result_left_db"), row.at("result_right_db"));
  }
  // Both sums cover the same rows, so they compare as the averages would. Equality is allowed
  // because the start may remain the result.
  EXPECT_LE(result, start);
}

TEST_F(Fit, WhenNothingBeatsTheStartItSaysSoAndKeepsTheStart) {
  // A fitted setting with only its step count free: no other count does better.
  const std::vector<cli::Setting> start = {{"Loudspeaker Distance", "2.1 m"}, {"Listener Distance", "2 m"},
                                           {"Recursion Steps", "9"},         {"Attenuation", "-0.36"},
                                           {"Filter Frequency", "3.98 kHz"}, {"Filter Gain", "-19.55"}};
  std::vector<std::string> args = {"--room", "180,200", "--save-state", dir / "fit.state"};
  for (const cli::Setting& s : start) {
    args.insert(args.end(), {"--set", s.parameter + "=" + s.value});
    // Everything in the start except the step count is kept, which leaves the search that one
    // parameter among them.
    if (s.parameter != "Recursion Steps") args.insert(args.end(), {"--keep", s.parameter});
  }
  const ToolRun r = Run("fit", args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Finding nothing better is a success with exit status 0, and the report still gives --set
  // entries for the start.
  EXPECT_NE(r.out.find("No setting found does better than the start, which stays as it is:\n  --set "),
            std::string::npos)
      << r.out;
  // The first figure is the start's and the second the result's, both 9.
  EXPECT_NE(r.out.find("  Recursion Steps       9          9\n"), std::string::npos) << r.out;
  std::unique_ptr<pluginhost::Plugin> saved = Fresh(), wanted = Fresh();
  // The state is written in this case too and must equal the start in every parameter.
  ASSERT_TRUE(saved->LoadState(ReadText(dir / "fit.state")).Ok());
  ASSERT_TRUE(cli::ApplyStart(*wanted, "", start).Ok());
  for (const pluginhost::Parameter& p : wanted->Parameters()) {
    EXPECT_EQ(saved->Normalized(p.id), wanted->Normalized(p.id)) << p.title;
  }
}

// The values of an LV2 preset file by port symbol.
std::map<std::string, float> Lv2Values(const std::string& ttl) {
  // Floats, because that is what an LV2 port holds; std::stof reads the text back to the same kind
  // of value the preset was written from.
  std::map<std::string, float> values;
  const std::string symbol = "lv2:symbol \"", value = "pset:value ";
  for (size_t at = ttl.find(symbol); at != std::string::npos; at = ttl.find(symbol, at + 1)) {
    // Takes the first value after the symbol, which relies on each port naming its symbol before
    // its value.
    const size_t name = at + symbol.size(), v = ttl.find(value, at) + value.size();
    values[ttl.substr(name, ttl.find('"', name) - name)] = std::stof(ttl.substr(v, ttl.find('\n', v) - v));
  }
  return values;
}

TEST_F(Fit, KeepHoldsValuesExactlyAndThePresetsLoadBackToTheResult) {
  // Two parameters searched, so the run is short.
  const std::vector<std::string> args = {"--room", "180,200", "--set", "Attenuation=-2.37", "--set",
                                         "Recursion Steps=12", "--keep", "Attenuation", "--keep", "Recursion Steps",
                                         "--keep", "Filter Frequency", "--keep", "Filter Gain",
                                         "--vst3-preset", "Test Room", "--save-state", dir / "fit.state",
                                         "--lv2-preset", "Test_Room"};
  // The two --set values differ from the defaults and are also kept, so the result shows whether
  // both options work together.
  const ToolRun r = Run("fit", args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Both presets are read now because the last run of this test writes them again and is compared
  // with these bytes.
  const std::string preset = ReadText(PresetPath("Test Room"));
  const std::string lv2 = ReadText(Lv2Bundle("Test_Room") + "/Test_Room.ttl");
  EXPECT_NE(r.out.find("wrote " + Lv2Bundle("Test_Room") + "/Test_Room.ttl\nwrote " + Lv2Bundle("Test_Room") +
                       "/manifest.ttl\n"),
            std::string::npos)
      << r.out;
  const std::string state = ReadText(dir / "fit.state");

  // The file: header, the two chunks, the list.
  const auto i32 = [&](size_t at) {
    int32_t v;
    // memcpy reads from any offset without alignment trouble. It uses the machine's byte order,
    // which on x86_64 is the file's little-endian one.
    std::memcpy(&v, preset.data() + at, 4);
    return v;
  };
  const auto i64 = [&](size_t at) {
    int64_t v;
    std::memcpy(&v, preset.data() + at, 8);
    return v;
  };
  // The whole header must be there before its fields are read.
  ASSERT_GT(preset.size(), 48u);
  EXPECT_EQ(preset.substr(0, 4), "VST3");
  EXPECT_EQ(i32(4), 1);
  std::string hex;
  // Two upper-case digits per byte, the high half first: a byte 0x4B becomes "4B".
  for (uint8_t b : cls.cid.bytes) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 0xF];
  EXPECT_EQ(preset.substr(8, 32), hex);
  const int64_t list = i64(40);
  // List id, count and two 20-byte entries must end exactly at the end of the file, so nothing
  // follows the list.
  ASSERT_EQ(static_cast<size_t>(list) + 4 + 4 + 2 * 20, preset.size());
  EXPECT_EQ(preset.substr(static_cast<size_t>(list), 4), "List");
  EXPECT_EQ(i32(static_cast<size_t>(list) + 4), 2);
  std::map<std::string, std::string> chunks;
  for (int e = 0; e < 2; ++e) {
    const size_t at = static_cast<size_t>(list) + 8 + 20 * static_cast<size_t>(e);
    // The entry gives offset and size after its id. Storing by id makes the checks independent of
    // the order of the chunks.
    chunks[preset.substr(at, 4)] = preset.substr(static_cast<size_t>(i64(at + 4)), static_cast<size_t>(i64(at + 12)));
  }
  // Both chunks hold the same bytes, those that --save-state wrote.
  EXPECT_EQ(chunks["Comp"], state);
  EXPECT_EQ(chunks["Cont"], state);

  // Loaded back through the module as a DAW loads a preset: exactly the result.
  std::unique_ptr<pluginhost::Plugin> loaded = Fresh(), expected = Fresh();
  // The component takes its state first and the controller is then given the same bytes, so that
  // both sides show the same values.
  ASSERT_TRUE(loaded->LoadState(chunks["Comp"]).Ok());
  ASSERT_TRUE(loaded->LoadControllerState(chunks["Comp"]).Ok());
  // The report's options are meant to be added to the start's, so the start's two settings go in
  // first.
  std::vector<cli::Setting> all = {{"Attenuation", "-2.37"}, {"Recursion Steps", "12"}};
  for (const cli::Setting& s : SetLines(r.out)) all.push_back(s);
  ASSERT_TRUE(cli::ApplyStart(*expected, "", all).Ok());
  for (const pluginhost::Parameter& p : expected->Parameters()) {
    EXPECT_EQ(loaded->Normalized(p.id), expected->Normalized(p.id)) << p.title;
  }
  const pluginhost::Parameter att = *loaded->FindParameter("Attenuation");
  // The kept value is compared with the parsed text itself, so a search that rounded or moved it
  // would fail here.
  EXPECT_EQ(loaded->Normalized(att.id), *loaded->ParseValue(att, "-2.37")) << "kept exactly";
  EXPECT_NE(loaded->FormatValue(0, loaded->Normalized(0)), "1 m") << "the loudspeaker distance was fitted";

  // The LV2 preset holds the result's plain values.
  std::map<std::string, float> want;
  // The expected port values come from the plugin rebuilt from the report, and are narrowed to
  // float as the preset file holds them.
  const core::Result<std::vector<files::Lv2PortValue>> ports = fit::Lv2PortValues(*expected);
  ASSERT_TRUE(ports.Ok());
  for (const files::Lv2PortValue& v : *ports) want[v.symbol] = static_cast<float>(v.value);
  EXPECT_EQ(Lv2Values(lv2), want);
  EXPECT_EQ(want.at("attenuation"), -2.37f);
  // 100 is the default of 1 m in the port's unit, cm; a different value shows that the fitted
  // distance was written.
  EXPECT_NE(want.at("loudspeaker_distance"), 100);

  // Never overwritten without --force; with it, the same inputs give the same bytes.
  const ToolRun again = Run("fit", args);
  // All the outputs exist by now, yet there is one message, for the state file.
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "auralind: \"" + (dir / "fit.state") + "\" exists; --force replaces it\n");
  std::vector<std::string> forced = args;
  forced.push_back("--force");
  const ToolRun replaced = Run("fit", forced);
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(ReadText(PresetPath("Test Room")), preset);
  EXPECT_EQ(ReadText(Lv2Bundle("Test_Room") + "/Test_Room.ttl"), lv2);
  // The search has to be repeatable: same inputs, same files, same report apart from the time
  // taken.
  EXPECT_EQ(WithoutTiming(replaced.out), WithoutTiming(r.out));
}

TEST_F(Fit, RefusalsAreOneLineAnExitStatusAndNoFile) {
  WriteText(dir / "taken.csv", "x");
  WriteText(dir / "filehome", "x");
  // Exit status 2 goes with command lines or values that are wrong in themselves, 1 with requests
  // that cannot be carried out. A room of 300,100 cannot exist: two loudspeakers each 100 cm from
  // the listener stand at most 200 cm apart. The last row keeps five parameters at values that
  // leave the search no way to meet the constraints.
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string want;
  } cases[] = {
      {{"--room", "300,100"}, 1, "at most twice the distance"},
      {{"--room", "10,10"}, 1, "would touch a loudspeaker"},
      {{"--room", "180,200", "--band", "210-240"}, 2, "--band: 210 Hz \u2013 240 Hz holds no third-octave band"},
      {{"--room", "180,200", "--band", "8000-200"}, 2, "--band: \"8000-200\" is not LO-HI in Hz with LO below HI"},
      {{"--room", "180,200", "--band", "-"}, 2, "--band: \"-\" is not LO-HI"},
      {{"--room", "180,200", "--sweet-spot", "-3"}, 2, "--sweet-spot: \"-3\" is not a half-width in cm of 0 or more"},
      {{"--room", "180,200", "--keep", "Volume"}, 1, "unknown parameter \"Volume\""},
      {{"--room", "180,200", "--set", "Recursion Steps=17"}, 2,
       "\"17\" is outside Recursion Steps' range 1 .. 16"},
      {{"--room", "180,200", "--vst3-preset", "a/b"}, 2, "--vst3-preset: \"a/b\" cannot be a file name"},
      {{"--room", "180,200", "--vst3-preset", ".."}, 2, "--vst3-preset: \"..\" cannot be a file name"},
      {{"--room", "180,200", "--lv2-preset", "a/b"}, 2, "--lv2-preset: \"a/b\" cannot be a preset name"},
      {{"--room", "180,200", "--csv", dir / "taken.csv"}, 1, "taken.csv\" exists; --force replaces it"},
      {{"--room", "180,200", "--csv", dir / "twice"}, 2, "twice\" is named for two of fit's outputs"},
      {{"--room", "180,200", "--rate", "100"}, 1, "at 100 Hz no third-octave band from 100 Hz up"},
      {{"--set", "Attenuation=-3"}, 2, "fit needs the room you listen in"},
      {{"--room", "180,200", "--set", "Filter Gain=3", "--set", "Attenuation=0", "--set", "Recursion Steps=16",
        "--keep", "Filter Gain", "--keep", "Attenuation", "--keep", "Recursion Steps", "--keep",
        "Loudspeaker Distance", "--keep", "Listener Distance"},
       1, "no setting found meets the constraints; the closest is worse than the room alone (at most 1 dB) at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    const std::vector<std::string> before = dir.Entries();
    std::vector<std::string> args = c.args;
    // The folder "new" does not exist, so a tool that made folders before refusing would show up
    // in the listing below.
    args.insert(args.end(), {"--plot", dir / "new/out.png", "--save-state", dir / "new/out.state"});
    // Only this row needs the plot to have the same path as its --csv; the later --plot has to
    // take the place of the one above.
    if (c.want.find("twice") != std::string::npos) args.insert(args.end(), {"--plot", dir / "twice"});
    args.insert(args.end(), {"--vst3-preset", "Refused", "--lv2-preset", "Refused"});
    const ToolRun r = Run("fit", args);
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_EQ(r.out, "");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(r.err.rfind("auralind: ", 0), 0u) << r.err;
    // Exactly one line break means exactly one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
    EXPECT_EQ(dir.Entries(), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "home/.vst3")) << "no preset folder";
    EXPECT_FALSE(std::filesystem::exists(dir / "home/.lv2")) << "no preset bundle";
  }
  // Preset folders that cannot be made.
  WriteText(dir / "home/.vst3", "a file where the folder would go");
  // With a plain file in the place of .vst3 the folders below it cannot be made, and the system's
  // reason ends the message.
  const ToolRun r = Run("fit", {"--room", "180,200", "--vst3-preset", "Blocked"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "auralind: cannot write \"" + PresetPath("Blocked") + "\": Not a directory\n");
  WriteText(dir / "home/.lv2", "a file where the folder would go");
  const ToolRun lv2 = Run("fit", {"--room", "180,200", "--lv2-preset", "Blocked"});
  EXPECT_EQ(lv2.exitCode, 1);
  EXPECT_EQ(lv2.err, "auralind: cannot write \"" + Lv2Bundle("Blocked") + "/Blocked.ttl\": Not a directory\n");
  // A bundle of that name is never replaced without --force, even in part.
  std::filesystem::remove(dir / "home/.lv2");
  // The plain file had to go before a folder of the same name could be made. This bundle holds
  // only a manifest, so one of the two files to be written is still free.
  std::filesystem::create_directories(Lv2Bundle("Taken"));
  WriteText(Lv2Bundle("Taken") + "/manifest.ttl", "someone's");
  const ToolRun taken = Run("fit", {"--room", "180,200", "--lv2-preset", "Taken"});
  EXPECT_EQ(taken.exitCode, 1);
  EXPECT_EQ(taken.err, "auralind: \"" + Lv2Bundle("Taken") + "/manifest.ttl\" exists; --force replaces it\n");
  EXPECT_EQ(ReadText(Lv2Bundle("Taken") + "/manifest.ttl"), "someone's");
  // The free file was not written either, so both names are checked before the first is used.
  EXPECT_FALSE(std::filesystem::exists(Lv2Bundle("Taken") + "/Taken.ttl"));
  // No home to find ~/.lv2 in (TearDown puts HOME back).
  unsetenv("HOME");
  // The LV2 folder is found through HOME alone, so without it the tool has to stop instead of
  // writing somewhere else.
  const ToolRun homeless = Run("fit", {"--room", "180,200", "--lv2-preset", "Nowhere"});
  EXPECT_EQ(homeless.exitCode, 1);
  EXPECT_EQ(homeless.err, "auralind: cannot find ~/.lv2: HOME is not set\n");
}

}  // namespace
}  // namespace pelmor::tools_test
