/*
 * Feeds argument lists to ParseOptions and compares either the filled Options or the full error
 * text. The lists hold what follows the program name, so the first element is normally the
 * command. Accepted lines are checked field by field, defaults included; refused ones must carry
 * ErrUsage and exactly one expected message. Two further tests look at the help text and at
 * IsFileName, which decides whether a preset name can become a file name.
 */
#include "tools/cli/options.h"

#include <gtest/gtest.h>

namespace pelmor::cli {
namespace {

// Taking the vector by value lets a test write the arguments as a brace list.
core::Result<Options> Parse(std::vector<std::string> args) { return ParseOptions(args); }

TEST(Options, RenderTakesFilesAndEveryOptionInBothSpellings) {
  // The values come both as a separate argument and after '=', and the two file names stand at
  // opposite ends with the options between them, so files are told from options wherever they
  // stand.
  core::Result<Options> o =
      Parse({"render", "in.wav", "--set", "Listener Distance = 1.5 m", "--set=8=1", "--program", "Tavrin's Space",
             "--load-state=a.state", "--save-state", "b.state", "--automation", "auto.txt", "--block=256",
             "--plugin", "/x/Auralind.vst3", "out.flac"});
  ASSERT_TRUE(o.Ok()) << o.Err().Text();
  EXPECT_EQ(o->command, Command::Render);
  EXPECT_EQ(o->input, "in.wav");
  EXPECT_EQ(o->output, "out.flac");
  // The size must be right before the elements are indexed, hence ASSERT here and EXPECT below.
  ASSERT_EQ(o->settings.size(), 2u);
  // Blanks around the '=' belong neither to the name nor to the value: "Listener Distance = 1.5 m"
  // gives "Listener Distance" and "1.5 m".
  EXPECT_EQ(o->settings[0].parameter, "Listener Distance");
  EXPECT_EQ(o->settings[0].value, "1.5 m");
  // In "--set=8=1" the first '=' ends the option's name and the second splits the setting, leaving
  // parameter "8" and value "1". The parameter stays text here, even when it is a number.
  EXPECT_EQ(o->settings[1].parameter, "8");
  EXPECT_EQ(o->settings[1].value, "1");
  EXPECT_EQ(o->program, "Tavrin's Space");
  EXPECT_EQ(o->loadState, "a.state");
  EXPECT_EQ(o->saveState, "b.state");
  EXPECT_EQ(o->automation, "auto.txt");
  EXPECT_EQ(o->blockSize, 256);
  EXPECT_EQ(o->plugin, "/x/Auralind.vst3");
}

TEST(Options, CommandsWithoutFilesAndTheirDefaults) {
  struct Case {
    std::vector<std::string> args;
    Command command;
  };
  // "render --help" is Help although render without files is an error elsewhere in these tests, so
  // the request for help wins over the check for missing files.
  const Case cases[] = {
      {{"help"}, Command::Help},     {{"--help"}, Command::Help},       {{"-h"}, Command::Help},
      {{"render", "--help"}, Command::Help}, {{"--version"}, Command::Version}, {{"info"}, Command::Info},
      {{"demo"}, Command::Demo},     {{"demo", "--out", "x"}, Command::Demo},
  };
  for (const Case& c : cases) {
    core::Result<Options> o = Parse(c.args);
    // Every row has at least one argument, so args[0] exists for the message.
    ASSERT_TRUE(o.Ok()) << c.args[0] << ": " << o.Err().Text();
    EXPECT_EQ(o->command, c.command);
  }
  // With the command alone, what is read below are the defaults; an empty plugin means that none
  // was named.
  core::Result<Options> demo = Parse({"demo"});
  EXPECT_EQ(demo->outDir, "out");
  EXPECT_EQ(demo->blockSize, 512);
  EXPECT_TRUE(demo->plugin.empty());
  // A file name that starts with a dash, after "--".
  core::Result<Options> dashed = Parse({"render", "--", "-in.wav", "-out.wav"});
  // Without the "--" before them these names would be read as options; after it they are taken as
  // the input and output files.
  ASSERT_TRUE(dashed.Ok());
  EXPECT_EQ(dashed->input, "-in.wav");
}

TEST(Options, BadCommandLinesAreUsageErrorsWithOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  // Rows run from a missing command through wrong file counts and bad values to options that exist
  // but belong to another command. "--set" as the last argument has no value to take, and
  // "--program=" with nothing after the '=' gets the same kind of message. A block size must be a
  // whole number in 1 to 65536, so 0, 99999 and the trailing letter of "12x" are all refused.
  const Case cases[] = {
      {{}, "no command given; run 'auralind help'"},
      {{"play"}, "unknown command \"play\"; run 'auralind help'"},
      {{"render", "in.wav"}, "render needs an input and an output file: auralind render IN OUT"},
      {{"render", "a", "b", "c"}, "render: unexpected argument \"c\""},
      {{"info", "x"}, "info: unexpected argument \"x\""},
      {{"render", "a", "b", "--gain", "3"}, "unknown option \"--gain\"; run 'auralind help'"},
      {{"render", "a", "b", "--set"}, "--set needs a value"},
      {{"render", "a", "b", "--set", "Gain"}, "--set needs NAME=TEXT, got \"Gain\""},
      {{"render", "a", "b", "--set", "=3"}, "--set needs a parameter name before '=', got \"=3\""},
      {{"render", "a", "b", "--block", "0"}, "--block: \"0\" is not a block size from 1 to 65536 samples"},
      {{"render", "a", "b", "--block", "12x"}, "--block: \"12x\" is not a block size from 1 to 65536 samples"},
      {{"render", "a", "b", "--block=99999"}, "--block: \"99999\" is not a block size from 1 to 65536 samples"},
      {{"render", "a", "b", "--program="}, "--program needs a value"},
      {{"info", "--set", "a=b"}, "info does not take --set"},
      {{"demo", "--automation", "f"}, "demo does not take --automation"},
      {{"render", "a", "b", "--out", "d"}, "render does not take --out"},
  };
  for (const Case& c : cases) {
    core::Result<Options> o = Parse(c.args);
    // The error is read below, which needs a failed result, so a line that parses ends the test
    // here.
    ASSERT_FALSE(o.Ok()) << c.text;
    // The kind is checked apart from the text, since callers can tell a usage error from other
    // failures only by its kind.
    EXPECT_TRUE(o.Err().Is(ErrUsage));
    EXPECT_EQ(o.Err().Text(), c.text);
  }
}

TEST(Options, FitTakesTheRoomTheStartTheCriteriaAndItsOutputs) {
  // Mixes both spellings again and repeats --keep, which collects names where the other options
  // here hold one value.
  core::Result<Options> o =
      Parse({"fit", "--room", "180,200", "--program", "Tavrin's Space", "--set", "Output Gain=-6", "--band=250-4k",
             "--sweet-spot", "7.5", "--keep", " Attenuation ", "--keep", "Filter Gain", "--plot", "f.png", "--csv",
             "f.csv", "--save-state", "f.state", "--vst3-preset", "Living Room", "--lv2-preset", "Living Room \u2116 2",
             "--force", "--rate", "44100"});
  ASSERT_TRUE(o.Ok()) << o.Err().Text();
  EXPECT_EQ(o->command, Command::Fit);
  // The first number of --room is the spacing of the loudspeakers and the second the distance to
  // the listener, both in cm.
  EXPECT_EQ(o->roomSpacing, 180);
  EXPECT_EQ(o->roomDistance, 200);
  EXPECT_EQ(o->band.lo, 250);
  // A 'k' multiplies by a thousand, so "250-4k" runs from 250 to 4000 Hz.
  EXPECT_EQ(o->band.hi, 4000);
  EXPECT_EQ(o->sweetSpot, 7.5);
  // Names are trimmed and stay in the order given: " Attenuation " becomes "Attenuation" ahead of
  // "Filter Gain".
  EXPECT_EQ(o->keep, (std::vector<std::string>{"Attenuation", "Filter Gain"}));
  EXPECT_EQ(o->vst3Preset, "Living Room");
  // A name outside ASCII must pass the preset name check and arrive unchanged.
  EXPECT_EQ(o->lv2Preset, "Living Room \u2116 2");
  EXPECT_TRUE(o->force);
  EXPECT_EQ(o->saveState, "f.state");
  EXPECT_EQ(o->rate, 44100);
  // The defaults.
  core::Result<Options> d = Parse({"fit", "--room", "100,100"});
  // --room is the one thing fit cannot do without; band, sweet spot and force fall back to 200 to
  // 8000 Hz, 5 cm and off.
  ASSERT_TRUE(d.Ok());
  EXPECT_EQ(d->band.lo, 200);
  EXPECT_EQ(d->band.hi, 8000);
  EXPECT_EQ(d->sweetSpot, 5);
  EXPECT_FALSE(d->force);
  // measure takes the band and a state too.
  core::Result<Options> m = Parse({"measure", "--band", "100-16000", "--load-state", "s.state"});
  // Unlike fit, measure parses without a --room.
  ASSERT_TRUE(m.Ok()) << m.Err().Text();
  EXPECT_EQ(m->band.hi, 16000);
  EXPECT_EQ(m->loadState, "s.state");
}

TEST(Options, FitsBadValuesAreUsageErrors) {
  // Every fit row after the first gives a room, so a missing room cannot be the error that is
  // reported. "Caf\xe9" ends in a lone byte that is not valid UTF-8, and the message spells that
  // byte as the four characters \xe9 to stay printable. The name of 236 letters is one byte over
  // the limit: "Auralind-" and ".preset.lv2" add 20 bytes to a name, and 235 + 20 = 255, the usual
  // longest file name on Linux.
  const struct {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{"fit"}, "fit needs the room you listen in: --room SPACING,DISTANCE in cm, e.g. 180,200"},
      {{"fit", "--room", "1,1", "--band", "8000-200"},
       "--band: \"8000-200\" is not LO-HI in Hz with LO below HI, e.g. 200-8000"},
      {{"fit", "--room", "1,1", "--band", "200"}, "--band: \"200\" is not LO-HI in Hz with LO below HI, e.g. 200-8000"},
      {{"fit", "--room", "1,1", "--band", "0-200"}, "--band: \"0-200\" is not LO-HI in Hz with LO below HI, e.g. 200-8000"},
      {{"fit", "--room", "1,1", "--sweet-spot", "-1"}, "--sweet-spot: \"-1\" is not a half-width in cm of 0 or more"},
      {{"fit", "--room", "1,1", "--sweet-spot", "wide"},
       "--sweet-spot: \"wide\" is not a half-width in cm of 0 or more"},
      {{"fit", "--room", "1,1", "--force=yes"}, "--force takes no value"},
      {{"fit", "--room", "1,1", "--offset", "3"}, "fit does not take --offset"},
      {{"measure", "--keep", "Attenuation"}, "measure does not take --keep"},
      {{"render", "a", "b", "--band", "1-2"}, "render does not take --band"},
      {{"fit", "--room", "1,1", "--vst3-preset", "a/b"},
       "--vst3-preset: \"a/b\" cannot be a file name (no \"/\" or control characters, not \".\" or \"..\", at "
       "most 245 bytes)"},
      {{"fit", "--room", "1,1", "--lv2-preset", ".."},
       "--lv2-preset: \"..\" cannot be a preset name (UTF-8 without \"/\" or control characters, not \".\" or "
       "\"..\", at most 235 bytes)"},
      {{"fit", "--room", "1,1", "--lv2-preset", "Caf\xe9"},
       "--lv2-preset: \"Caf\\xe9\" cannot be a preset name (UTF-8 without \"/\" or control characters, not \".\" "
       "or \"..\", at most 235 bytes)"},
      {{"fit", "--room", "1,1", "--lv2-preset", std::string(236, 'x')},
       "--lv2-preset: \"" + std::string(236, 'x') +
           "\" cannot be a preset name (UTF-8 without \"/\" or control characters, not \".\" or \"..\", at most "
           "235 bytes)"},
      {{"measure", "--lv2-preset", "x"}, "measure does not take --lv2-preset"},
  };
  for (const auto& c : cases) {
    core::Result<Options> o = Parse(c.args);
    ASSERT_FALSE(o.Ok()) << c.text;
    EXPECT_TRUE(o.Err().Is(ErrUsage));
    EXPECT_EQ(o.Err().Text(), c.text);
  }
}

TEST(Options, TheHelpListsEveryOutputOfFit) {
  const std::string_view help = UsageText();
  // Cuts the help from fit's heading onwards. If the heading were gone, find would give npos and
  // substr would throw, failing the test.
  const std::string_view fit = help.substr(help.find("fit options:\n"));
  for (const char* option : {"--plot FILE.png", "--csv FILE.csv", "--save-state FILE", "--vst3-preset NAME",
                             "--lv2-preset NAME", "--force"}) {
    // The heading "fit options:\n" is 13 characters long, so searching from 13 skips it and finds
    // the next section's heading; an option listed only there does not count. The line break, two
    // blanks and closing blank around the option make it match as an entry of its own, not as a
    // mention in some sentence.
    EXPECT_NE(fit.substr(0, fit.find("options:\n", 13)).find("\n  " + std::string(option) + " "), std::string::npos)
        << option;
  }
}

TEST(Options, AFileNameIsOneNameInAFolder) {
  // Only the exact names "." and ".." are refused, so "..hidden" passes. The suffix counts towards
  // the length: ".vstpreset" has 10 bytes, so 245 + 10 = 255 still fits and 246 does not.
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"Living Room", true}, {"Tavrin's Space (fitted)", true}, {"..hidden", true}, {"Wohnzimmer \u00fc", true},
      {"", false},           {".", false},                     {"..", false},       {"a/b", false},
      {"/abs", false},       {"tab\there", false},             {"new\nline", false}, {std::string(245, 'x'), true},
      {std::string(246, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFileName(c.name, ".vstpreset"), c.ok) << c.name;
}

}  // namespace
}  // namespace pelmor::cli
