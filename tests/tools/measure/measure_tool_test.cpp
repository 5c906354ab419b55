// `auralind measure` with the shipped module: the files it writes, the
// figures they hold, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include <sndfile.h>

#include "tools/cli/options.h"
#include "tools/support.h"

namespace pelmor::tools_test {
namespace {

// CSV rows by (band, offset): room, effect and near-ear change, left/right.
struct Row {
  double room[2];
  double effect[2];
  double near[2];
};
using Figures = std::map<std::pair<double, double>, Row>;

// Reads nine cells a row and keeps eight: v[1], the centre frequency, is dropped, as band and
// offset already identify a row. A repeated pair would overwrite the earlier row, so a check of
// the map's size also checks that the pairs are distinct. Tests look rows up by exact doubles,
// which works because the same printed text parses to the same value in each run.
Figures ParseCsv(const std::string& text) {
  Figures f;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line,
            "band_hz,centre_hz,offset_cm,room_left_db,room_right_db,effect_left_db,effect_right_db,near_left_db,"
            "near_right_db");
  while (std::getline(in, line)) {
    double v[9];
    std::istringstream fields(line);
    for (double& x : v) {
      std::string cell;
      std::getline(fields, cell, ',');
      // std::stod throws on an empty or non-numeric cell, so a short row ends the test instead of
      // leaving part of v unset.
      x = std::stod(cell);
    }
    f[{v[0], v[2]}] = Row{{v[3], v[4]}, {v[5], v[6]}, {v[7], v[8]}};
  }
  return f;
}

class Measure : public testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so a machine without the built module
  // reports skipped tests, not failures.
  void SetUp() override {
    const std::string module = std::string(kAuralindBundle) + "/Contents/x86_64-linux/Auralind.so";
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "no Auralind module at " << module << " (build it first)";
  }
  ToolRun Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"measure", "--plugin", kAuralindBundle};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }
  // Each call writes its own file, run1.csv, run2.csv and so on, so one test can compare several
  // runs. A failed run is reported here and gives an empty map; a loop over nothing would pass,
  // hence the emptiness checks in the tests.
  Figures Csv(std::vector<std::string> extra) {
    const std::string path = dir / ("run" + std::to_string(++runs) + ".csv");
    extra.insert(extra.end(), {"--csv", path});
    const ToolRun r = Run(extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? ParseCsv(ReadText(path)) : Figures{};
  }
  // Mean of the effect's worse side at the centre over [lo, hi] Hz.
  static double MeanEffect(const Figures& f, double lo, double hi) {
    // Offset 0 is compared exactly, as a printed 0 parses to exactly 0. With no band in range the
    // result is NaN, and an ordered comparison with NaN is false, so EXPECT_LT fails instead of
    // passing on an empty mean.
    double sum = 0;
    int n = 0;
    for (const auto& [key, row] : f) {
      if (key.second != 0 || key.first < lo || key.first > hi) continue;
      sum += std::max(row.effect[0], row.effect[1]);
      ++n;
    }
    return n ? sum / n : std::nan("");
  }

  ScratchDir dir;
  int runs = 0;
};

TEST_F(Measure, WritesThePlotTheCsvAndTheTable) {
  const ToolRun r = Run({"--plot", dir / "out/separation.png", "--csv", dir / "out/separation.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* want : {"Crosstalk Cancellation, program \"Default\", at 48000 Hz",
                           "loudspeakers 1 m apart, listener 1 m from each (the effect's own distances)",
                           " band Hz    room  effect    ±2 cm    ±5 cm   ±10 cm  near ear\n", "\n   1.25k ", "\n     16k ",
                           "The effect gains up to", "wrote " }) {
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n---\n" << r.out;
  }
  // A PNG whose header chunk says 1200 x 720, 8-bit RGBA.
  const std::string png = ReadText(dir / "out/separation.png");
  // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 for its length, 4 for its type,
  // 13 of data and 4 of checksum.
  ASSERT_GT(png.size(), 33u);
  // The explicit length of 16 keeps the zero bytes of the chunk length, where a plain C string
  // would end.
  EXPECT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  // PNG stores integers with the high byte first. The cast to uint8_t matters where char is
  // signed: 1200 is 00 00 04 B0, and B0 would otherwise extend to a negative int and set all the
  // upper bits.
  const auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(png[at + i]);
    return v;
  };
  EXPECT_EQ(be32(16), 1200u);
  EXPECT_EQ(be32(20), 900u);
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 6);
  const Figures f = ParseCsv(ReadText(dir / "out/separation.csv"));
  EXPECT_EQ(f.size(), 23u * 7u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out"}));
}

TEST_F(Measure, BypassGivesTheRoomsOwnCrosstalk) {
  const Figures f = Csv({"--set", "Bypass=1"});
  ASSERT_FALSE(f.empty());
  for (const auto& [key, row] : f) {
    EXPECT_EQ(row.effect[0], row.room[0]) << key.first << " Hz, " << key.second << " cm";
    EXPECT_EQ(row.effect[1], row.room[1]) << key.first << " Hz, " << key.second << " cm";
    EXPECT_EQ(row.near[0], 0) << key.first << " Hz, " << key.second << " cm";
    EXPECT_EQ(row.near[1], 0) << key.first << " Hz, " << key.second << " cm";
  }
}

// The "near ear" column of the table, per band label.
std::map<std::string, std::string> NearColumn(const std::string& table) {
  std::map<std::string, std::string> out;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // A band row splits into seven words: label, room, effect, three offsets and the near ear. The
    // header has more, since its units count separately. Another line of exactly seven words would
    // be taken for a band, which the test's size check of 23 would show.
    if (w.size() == 7 && w[0] != "band") out[w[0]] = w[6];
  }
  return out;
}

TEST_F(Measure, TheNearEarsColouringLeavesOutTheOverallLevelThatOutputGainSets) {
  const Figures loud = Csv({"--set", "Output Gain=0"});
  const Figures soft = Csv({"--set", "Output Gain=-12"});
  ASSERT_FALSE(loud.empty());
  for (const auto& [key, row] : loud) {
    // The CSV keeps the overall level, so 12 dB less output gain shows in full. The 0.011 leaves
    // room for rounding of up to 0.005 in each of the two figures.
    EXPECT_NEAR(soft.at(key).near[0], row.near[0] - 12, 0.011) << key.first << " Hz, " << key.second << " cm";
    EXPECT_NEAR(soft.at(key).near[1], row.near[1] - 12, 0.011) << key.first << " Hz, " << key.second << " cm";
  }
  const ToolRun a = Run({"--set", "Output Gain=0"});
  const ToolRun b = Run({"--set", "Output Gain=-12"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const std::map<std::string, std::string> column = NearColumn(a.out);
  // The count comes first, because two tables that failed to parse would also compare equal. The
  // cells are then compared as text.
  ASSERT_EQ(column.size(), 23u) << a.out;
  EXPECT_EQ(NearColumn(b.out), column);
  // The mean is taken over --band: there the column averages to about 0.
  const struct {
    const char* band;
    std::vector<std::string> labels;
    const char* described;
  } ranges[] = {
      {"200-8000", {"200", "250", "315", "400", "500", "630", "800", "1k", "1.25k", "1.6k", "2k", "2.5k", "3.15k",
                    "4k", "5k", "6.3k", "8k"}, "200 Hz \u2013 8 kHz"},
      {"1k-16k", {"1k", "1.25k", "1.6k", "2k", "2.5k", "3.15k", "4k", "5k", "6.3k", "8k", "10k", "12.5k", "16k"},
       "1 kHz \u2013 16 kHz"},
  };
  for (const auto& r : ranges) {
    const ToolRun run = Run({"--band", r.band});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, std::string> col = NearColumn(run.out);
    double sum = 0;
    for (const std::string& label : r.labels) sum += std::stod(col.at(label));
    // Cells rounded to a tenth are off by up to 0.05 each, and so is their mean at worst; 0.06
    // lies just above.
    EXPECT_NEAR(sum / static_cast<double>(r.labels.size()), 0.0, 0.06) << r.band;
    EXPECT_NE(run.out.find(std::string("over ") + r.described), std::string::npos) << run.out;
  }
}

TEST_F(Measure, ASavedStateMeasuresLikeTheSettingsItWasSavedWith) {
  ScratchDir io;
  WriteAudio(io / "in.wav", TestSignal(2, 48000, 4800), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const std::vector<std::string> settings = {"--program", "Tavrin's Space", "--set", "Recursion Steps=5"};
  std::vector<std::string> render = {"render", "--plugin", kAuralindBundle, io / "in.wav", io / "out.wav",
                                     "--save-state", io / "s.state"};
  render.insert(render.end(), settings.begin(), settings.end());
  ASSERT_EQ(RunTool(render).exitCode, 0);
  // The room is fixed in both runs, so it does not depend on the distances in the state, and a
  // difference can come only from the effect's settings.
  const Figures fromState = Csv({"--load-state", io / "s.state", "--room", "100,100"});
  std::vector<std::string> direct = settings;
  direct.insert(direct.end(), {"--room", "100,100"});
  const Figures fromSettings = Csv(direct);
  ASSERT_FALSE(fromState.empty());
  for (const auto& [key, row] : fromSettings) {
    EXPECT_EQ(fromState.at(key).effect[0], row.effect[0]) << key.first;
    EXPECT_EQ(fromState.at(key).near[1], row.near[1]) << key.first;
  }
}

TEST_F(Measure, SymmetricSetupsGiveMirroredFigures) {
  for (const std::vector<std::string>& setup :
       {std::vector<std::string>{}, {"--program", "Tavrin's Space"}, {"--room", "180,200"}}) {
    const Figures f = Csv(setup);
    ASSERT_FALSE(f.empty());
    for (const auto& [key, row] : f) {
      // At the centre this looks up -0.0, which compares equal to 0.0, so the row is its own
      // mirror and its left side is held against its right.
      const auto mirror = f.find({key.first, -key.second});
      ASSERT_NE(mirror, f.end());
      EXPECT_NEAR(row.effect[0], mirror->second.effect[1], 0.011) << key.first << " Hz, " << key.second << " cm";
      EXPECT_NEAR(row.room[0], mirror->second.room[1], 0.011) << key.first << " Hz, " << key.second << " cm";
    }
  }
}

TEST_F(Measure, SettingsThatMatchTheRoomSeparateBetterThanMismatchedOnes) {
  // Same room, same gain; only the loudspeaker distance that sets the delay differs.
  const std::vector<std::string> base = {"--room", "100,100", "--set", "Attenuation=-1"};
  // Only this setting changes, and --room keeps the simulated room from following it; otherwise
  // each spacing would be measured in a room that fits it.
  auto with = [&](const std::string& spacing) {
    std::vector<std::string> a = base;
    a.insert(a.end(), {"--set", "Loudspeaker Distance=" + spacing});
    return Csv(a);
  };
  const Figures matched = with("1 m");
  for (const char* wrong : {"40 cm", "2 m"}) {
    const Figures mismatched = with(wrong);
    ASSERT_FALSE(mismatched.empty());
    for (const auto& [key, row] : matched) {
      // The figures are crosstalk levels in dB, so lower is better and the worse side is the
      // larger one. Matched settings must win by 3 dB in each band from 200 Hz to 1 kHz, and by 5
      // dB on average.
      if (key.second != 0 || key.first < 200 || key.first > 1000) continue;
      const Row& other = mismatched.at(key);
      EXPECT_LT(std::max(row.effect[0], row.effect[1]), std::max(other.effect[0], other.effect[1]) - 3)
          << wrong << " at " << key.first << " Hz";
    }
    EXPECT_LT(MeanEffect(matched, 200, 1000), MeanEffect(mismatched, 200, 1000) - 5) << wrong;
  }
  // Where the delay is right the effect beats the room by far.
  EXPECT_LT(MeanEffect(matched, 200, 1000), -14);
}

TEST_F(Measure, ARoomFromTheEffectUsesTheDistancesItsCascadeRunsWith) {
  // 3 m apart at 1 m is impossible; the effect moves the listener to 1.5 m.
  const ToolRun r = Run({"--set", "Loudspeaker Distance=3 m"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("loudspeakers 3 m apart, listener 1.5 m from each"), std::string::npos) << r.out;
  // The listener moved in: the loudspeakers follow.
  const ToolRun closer = Run({"--set", "Listener Distance=30 cm"});
  ASSERT_EQ(closer.exitCode, 0) << closer.err;
  EXPECT_NE(closer.out.find("loudspeakers 60 cm apart, listener 30 cm from each"), std::string::npos) << closer.out;
  // ... and renders exactly as with 1.5 m set, so the room matches what it cancels for.
  const Figures resolved = Csv({"--set", "Loudspeaker Distance=3 m", "--room", "300,150"});
  const Figures explicitly =
      Csv({"--set", "Loudspeaker Distance=3 m", "--set", "Listener Distance=1.5 m", "--room", "300,150"});
  ASSERT_FALSE(resolved.empty());
  for (const auto& [key, row] : resolved) {
    EXPECT_EQ(row.effect[0], explicitly.at(key).effect[0]) << key.first;
  }
}

TEST_F(Measure, BadInputIsOneLineExitOneAndNoFiles) {
  // A regular file in the place of a folder makes blocker/plot.png impossible to create.
  WriteText(dir / "blocker", "x");
  const struct {
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {{"--set", "Nonsense=1"}, "unknown parameter \"Nonsense\""},
      {{"--set", "Listener Distance=far"}, "is not a value of \"Listener Distance\""},
      {{"--room", "300,100"}, "at most twice the distance"},
      {{"--set", "Listener Distance=5 cm", "--set", "Loudspeaker Distance=10 cm"}, "would touch a loudspeaker"},
      {{"--rate", "1000000"}, "does not accept a sample rate of 1e+06 Hz"},
      {{"--rate", "0"}, "does not accept a sample rate of 0 Hz"},
      {{"--rate", "100"}, "no third-octave band"},
      {{"--plot", dir / "blocker/plot.png"}, "cannot write"},
      {{"--plot", dir.Path()}, "is a directory"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // Each case asks for a CSV, so a plot that fails must not leave one behind. The plot path in a
    // new folder likewise checks that no folder is made for a refused run.
    args.insert(args.end(), {"--csv", dir / "figures.csv"});
    if (args[0] != "--plot") args.insert(args.end(), {"--plot", dir / "new/plot.png"});
    const ToolRun r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << c.want;
    EXPECT_EQ(r.out, "") << c.want;
    EXPECT_EQ(r.err.rfind("auralind: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"blocker"})) << c.want << ": no file, no folder";
  }
}

// Parsing needs neither the module nor the fixture, so this runs where the tests above are
// skipped. --rate passes for measure and fails for render: options are checked against the
// command.
TEST(MeasureOptions, ValuesAreCheckedBeforeAnythingRuns) {
  const struct {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"measure", "--rate", "44100", "--room", "180,200", "--offset", "-5", "--plot", "p.png", "--csv", "c.csv"}, true},
      {{"measure", "--rate", "fast"}, false},
      {{"measure", "--rate", "nan"}, false},
      {{"measure", "--room", "180"}, false},
      {{"measure", "--room", "180,x"}, false},
      {{"measure", "--offset", "left"}, false},
      {{"measure", "extra"}, false},
      {{"measure", "--block", "256"}, false},
      {{"render", "a.wav", "b.wav", "--rate", "44100"}, false},
  };
  for (const auto& c : cases) {
    core::Result<cli::Options> o = cli::ParseOptions(c.args);
    EXPECT_EQ(o.Ok(), c.ok) << c.args.back() << (o.Ok() ? "" : ": " + o.Err().String());
    if (!o.Ok()) {
      EXPECT_TRUE(o.Err().Is(cli::ErrUsage));
    }
  }
  // cases[0] must stay the accepted one: it is parsed again here, its result is used directly, and
  // the values below come from its arguments.
  const cli::Options o = *cli::ParseOptions(cases[0].args);
  EXPECT_EQ(o.command, cli::Command::Measure);
  EXPECT_EQ(o.rate, 44100);
  EXPECT_TRUE(o.hasRoom);
  EXPECT_EQ(o.roomSpacing, 180);
  EXPECT_EQ(o.roomDistance, 200);
  EXPECT_EQ(o.offset, -5);
  EXPECT_EQ(o.plot, "p.png");
  EXPECT_EQ(o.csv, "c.csv");
}

}  // namespace
}  // namespace pelmor::tools_test
