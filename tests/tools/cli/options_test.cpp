/*
 * Passes argument lists to ParseOptions and checks either the filled Options or the exact error
 * text. The lists begin with the command, without a program name in front. Accepted lines cover
 * the spellings of options, the defaults and file names that start with a dash; refused ones must
 * all carry ErrUsage. No plug-in or audio file is opened, so the paths here need not exist.
 */
#include "tools/cli/options.h"

#include <gtest/gtest.h>

namespace pelmor::cli {
namespace {

// Takes the vector by value so that a test can write its arguments as a braced list in the call.
core::Result<Options> Parse(std::vector<std::string> args) { return ParseOptions(args); }

TEST(Options, RenderTakesFilesAndEveryOptionInBothSpellings) {
  core::Result<Options> o =
      Parse({"render", "in.wav", "--set", "Listener Distance = 1.5 m", "--set=8=1", "--program", "Tavrin's Space",
             "--load-state=a.state", "--save-state", "b.state", "--automation", "auto.txt", "--block=256",
             "--plugin", "/x/Auralind.vst3", "out.flac"});
  ASSERT_TRUE(o.Ok()) << o.Err().Text();
  EXPECT_EQ(o->command, Command::Render);
  EXPECT_EQ(o->input, "in.wav");
  EXPECT_EQ(o->output, "out.flac");
  // "--set=8=1" is cut twice: the first '=' ends the option name, the next one separates parameter
  // 8 from value 1. Spaces around the '=' in a setting are dropped, and the settings keep the
  // order of the command line.
  ASSERT_EQ(o->settings.size(), 2u);
  EXPECT_EQ(o->settings[0].parameter, "Listener Distance");
  EXPECT_EQ(o->settings[0].value, "1.5 m");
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
  // A help flag after a command wins over it: "render --help" parses although render alone would
  // be refused for its missing files.
  const Case cases[] = {
      {{"help"}, Command::Help},     {{"--help"}, Command::Help},       {{"-h"}, Command::Help},
      {{"render", "--help"}, Command::Help}, {{"--version"}, Command::Version}, {{"info"}, Command::Info},
      {{"demo"}, Command::Demo},     {{"demo", "--out", "x"}, Command::Demo},
  };
  for (const Case& c : cases) {
    core::Result<Options> o = Parse(c.args);
    ASSERT_TRUE(o.Ok()) << c.args[0] << ": " << o.Err().Text();
    EXPECT_EQ(o->command, c.command);
  }
  core::Result<Options> demo = Parse({"demo"});
  EXPECT_EQ(demo->outDir, "out");
  EXPECT_EQ(demo->blockSize, 512);
  EXPECT_TRUE(demo->plugin.empty());
  // A file name that starts with a dash, after "--".
  core::Result<Options> dashed = Parse({"render", "--", "-in.wav", "-out.wav"});
  ASSERT_TRUE(dashed.Ok());
  // The parse succeeds only if both dashed names count as files, because render refuses a single
  // one.
  EXPECT_EQ(dashed->input, "-in.wav");
}

TEST(Options, BadCommandLinesAreUsageErrorsWithOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  // An option that exists but belongs to another command gets a different message from an unknown
  // one. For --block, 0 and 99999 fall outside the range and "12x" has text after the number; all
  // three share one message that quotes the input. An empty value, as in "--program=", counts as a
  // missing one.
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
    ASSERT_FALSE(o.Ok()) << c.text;
    EXPECT_TRUE(o.Err().Is(ErrUsage));
    // The text has no "auralind: " in front; that prefix shows up only in the output of the built
    // program.
    EXPECT_EQ(o.Err().Text(), c.text);
  }
}

}  // namespace
}  // namespace pelmor::cli
