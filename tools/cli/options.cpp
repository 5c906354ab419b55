/*
 * Turns the argument list into an Options value or a usage error. The first argument picks the
 * command; the rest are walked from left to right and taken as options or file names. The kOptions
 * table decides whether an option exists and fits the command, and small parsers check values that
 * have a format or a range. Rules that span several arguments, such as the number of files, are
 * checked after the walk. The first problem found ends the parse with an error of kind ErrUsage.
 */
#include "tools/cli/options.h"

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "core/text.h"
#include "tools/common/fail.h"

namespace pelmor::cli {
namespace {

// The defaults quoted in this text (512, 3 and out) are written out by hand and have to change
// together with the initializers in Options.
constexpr std::string_view kUsage =
    "usage: auralind <command> [options]\n"
    "\n"
    "commands:\n"
    "  render IN OUT   process the stereo file IN (WAV, AIFF, FLAC) into OUT (.wav, .aiff, .flac)\n"
    "  info            show the plug-in's vendor, class, parameters, programs and buses\n"
    "  demo            render a generated test piece with the default settings and with\n"
    "                  the program \"Tavrin's Space\" into out/\n"
    "  editor          open the plug-in's editor in a window (needs an X display)\n"
    "  help            show this text\n"
    "\n"
    "render options:\n"
    "  --set NAME=TEXT     set a parameter (name or id) from its display text, e.g.\n"
    "                      --set \"Listener Distance=1.5 m\"; may be repeated\n"
    "  --program NAME      start from a factory program (name or number)\n"
    "  --load-state FILE   start from a saved plug-in state\n"
    "  --save-state FILE   save the plug-in state after rendering\n"
    "  --automation FILE   change parameters while rendering; lines of\n"
    "                      TIME NAME=TEXT or TIME, NAME, TEXT (TIME in s, ms or smp)\n"
    "  --block N           host block size in samples (default 512)\n"
    "editor options:\n"
    "  --set NAME=TEXT, --program NAME   as for render, applied before the editor opens\n"
    "  --scale S           content scale factor, e.g. 2 on a high-resolution screen\n"
    "  --screenshot FILE   save the window as a PNG after a few timer ticks and exit\n"
    "  --ticks N           timer ticks before the screenshot (default 3)\n"
    "demo options:\n"
    "  --out DIR           where the demo files go (default out)\n"
    "all commands:\n"
    "  --plugin PATH       the Auralind.vst3 bundle (or its .so) to load\n";

// Options that take a value, and which commands accept them.
struct OptionDef {
  std::string_view name;
  bool render, info, demo, editor;
};
// The flags are positional, in the order render, info, demo, editor. A new option needs a row here
// and an assignment in ParseOptions; with the row alone it would be accepted and its value
// dropped.
constexpr OptionDef kOptions[] = {
    {"--set", true, false, false, true},         {"--program", true, false, false, true},
    {"--load-state", true, false, false, false}, {"--save-state", true, false, false, false},
    {"--automation", true, false, false, false}, {"--block", true, false, true, false},
    {"--out", false, false, true, false},        {"--plugin", true, true, true, true},
    {"--scale", false, false, false, true},      {"--screenshot", false, false, false, true},
    {"--ticks", false, false, false, true},
};

core::Error Usage(std::string_view fmt, const auto&... args) { return tools::Fail(ErrUsage, fmt, args...); }

std::string_view CommandName(Command c) {
  switch (c) {
    case Command::Render: return "render";
    case Command::Info: return "info";
    case Command::Demo: return "demo";
    case Command::Editor: return "editor";
    default: return "help";
  }
}

bool Accepts(const OptionDef& o, Command c) {
  return (c == Command::Render && o.render) || (c == Command::Info && o.info) || (c == Command::Demo && o.demo) ||
         (c == Command::Editor && o.editor);
}

core::Result<int> ParseBlock(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character that is not a digit and still reports success, so the
  // end pointer must be compared too: "512k" yields 512 but is refused. A number too large for int
  // sets ec.
  if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > kMaxBlockSize) {
    return Usage("--block: %q is not a block size from 1 to %d samples", text, kMaxBlockSize);
  }
  return n;
}

core::Result<double> ParseScale(std::string_view text) {
  double s = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s);
  // Writing !(s > 0) rather than s <= 0 also refuses NaN, which from_chars can read from text, and
  // isfinite refuses "inf". Zero has to fail because Options::scale uses it for the editor's own
  // scale.
  if (ec != std::errc() || end != text.data() + text.size() || !(s > 0) || !std::isfinite(s)) {
    return Usage("--scale: %q is not a positive scale factor", text);
  }
  return s;
}

core::Result<int> ParseTicks(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 0 || n > kMaxTicks) {
    return Usage("--ticks: %q is not a number of ticks from 0 to %d", text, kMaxTicks);
  }
  return n;
}

bool EndsWithPNG(std::string_view path) {
  // The length test refuses a bare ".png", which has no name before the extension; "a.PNG" passes.
  return path.size() > 4 && core::AsciiLower(path.substr(path.size() - 4)) == ".png";
}

}  // namespace

std::string_view UsageText() { return kUsage; }

core::Result<Setting> ParseSetting(std::string_view text) {
  // Only the first '=' separates, so the value may contain more of them: "A=b=c" gives "A" and
  // "b=c". An empty value passes here and is left to the plug-in's own parsing.
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) return Usage("--set needs NAME=TEXT, got %q", text);
  Setting s{std::string(core::TrimSpace(text.substr(0, eq))), std::string(core::TrimSpace(text.substr(eq + 1)))};
  if (s.parameter.empty()) return Usage("--set needs a parameter name before '=', got %q", text);
  return s;
}

core::Result<Options> ParseOptions(std::span<const std::string> args) {
  Options o;
  if (args.empty()) return Usage("no command given; run 'auralind help'");
  const std::string& cmd = args[0];
  if (cmd == "help" || cmd == "--help" || cmd == "-h") {
    o.command = Command::Help;
    return o;
  }
  if (cmd == "--version" || cmd == "version") {
    o.command = Command::Version;
    return o;
  }
  if (cmd == "render") {
    o.command = Command::Render;
  } else if (cmd == "info") {
    o.command = Command::Info;
  } else if (cmd == "demo") {
    o.command = Command::Demo;
  } else if (cmd == "editor") {
    o.command = Command::Editor;
  } else {
    return Usage("unknown command %q; run 'auralind help'", cmd);
  }

  std::vector<std::string> positional;
  bool onlyPositional = false;
  bool ticksGiven = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty string count as file names, as does everything after "--".
    if (onlyPositional || a.size() < 2 || a[0] != '-') {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyPositional = true;
      continue;
    }
    // Help replaces the command and ends the walk, so later arguments are not looked at, while a
    // mistake further left has already been reported.
    if (a == "--help" || a == "-h") {
      o.command = Command::Help;
      return o;
    }
    std::string name = a;
    std::string value;
    bool hasValue = false;
    // The split is at the first '=', so "--set=Gain=3" becomes the option --set with the value
    // "Gain=3".
    if (const size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    const OptionDef* def = nullptr;
    for (const OptionDef& s : kOptions) {
      if (s.name == name) def = &s;
    }
    if (def == nullptr) return Usage("unknown option %q; run 'auralind help'", name);
    if (!Accepts(*def, o.command)) return Usage("%s does not take %s", CommandName(o.command), name);
    // Without an inline value the next argument is consumed whatever it looks like, even if it
    // starts with a dash.
    if (!hasValue) {
      if (i + 1 >= args.size()) return Usage("%s needs a value", name);
      value = args[++i];
    }
    if (name == "--set") {
      core::Result<Setting> s = ParseSetting(value);
      if (!s) return s.Err();
      o.settings.push_back(std::move(*s));
      continue;
    }
    if (name == "--block") {
      core::Result<int> n = ParseBlock(value);
      if (!n) return n.Err();
      o.blockSize = *n;
      continue;
    }
    if (name == "--scale") {
      core::Result<double> f = ParseScale(value);
      if (!f) return f.Err();
      o.scale = *f;
      continue;
    }
    if (name == "--ticks") {
      core::Result<int> n = ParseTicks(value);
      if (!n) return n.Err();
      o.ticks = *n;
      ticksGiven = true;
      continue;
    }
    // The options above reject empty text in their own parsers. Below, an empty screenshot or
    // plug-in path would read as not given, so "--plugin=" must be an error.
    if (value.empty()) return Usage("%s needs a value", name);
    if (name == "--screenshot") {
      if (!EndsWithPNG(value)) return Usage("--screenshot: %q is not a .png file", value);
      o.screenshot = value;
    }
    // Repeating one of these options overwrites the earlier value, whereas --set entries add up.
    if (name == "--program") o.program = value;
    if (name == "--load-state") o.loadState = value;
    if (name == "--save-state") o.saveState = value;
    if (name == "--automation") o.automation = value;
    if (name == "--out") o.outDir = value;
    if (name == "--plugin") o.plugin = value;
  }

  // This waits until the walk is over so that the two options may come in either order. The
  // separate flag is needed because ticks holds 3 even when it was not given.
  if (ticksGiven && o.screenshot.empty()) return Usage("--ticks needs --screenshot");
  const size_t want = o.command == Command::Render ? 2 : 0;
  if (positional.size() < want) return Usage("render needs an input and an output file: auralind render IN OUT");
  // The element at index want is the first surplus argument: index 2 for render, index 0 for
  // commands that take no files.
  if (positional.size() > want) return Usage("%s: unexpected argument %q", CommandName(o.command), positional[want]);
  if (o.command == Command::Render) {
    o.input = positional[0];
    o.output = positional[1];
  }
  return o;
}

}  // namespace pelmor::cli
