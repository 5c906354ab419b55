/*
 * Parses the command line into Options without opening the files it names. ParseOptions fixes the
 * command first, because that decides which options are accepted, then walks the remaining
 * arguments from left to right. Each option is looked up in kOptions and its value goes to a small
 * parser or straight into a field. Rules that depend on the whole line, such as the number of
 * files, are checked after the loop. The first mistake ends the parse with an ErrUsage message.
 */
#include "tools/cli/options.h"

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "core/text.h"
#include "tools/common/fail.h"
#include "tools/files/lv2preset.h"
#include "tools/fit/lv2_preset.h"

namespace pelmor::cli {
namespace {

constexpr size_t kMaxFileName = 255;  // bytes of one name in a folder

// The defaults and limits quoted here are plain text; a change to the real ones has to be repeated
// by hand.
constexpr std::string_view kUsage =
    "usage: auralind <command> [options]\n"
    "\n"
    "commands:\n"
    "  render IN OUT   process the stereo file IN (WAV, AIFF, FLAC) into OUT (.wav, .aiff, .flac)\n"
    "  info            show the plug-in's vendor, class, parameters, programs and buses\n"
    "  demo            render a generated test piece with the default settings and with\n"
    "                  the program \"Tavrin's Space\" into out/\n"
    "  editor          open the plug-in's editor in a window (needs an X display)\n"
    "  measure         the crosstalk a listener gets at the ears, per third-octave band,\n"
    "                  without and with the effect, for head offsets up to 10 cm\n"
    "  fit             search the effect's settings for the most separation in your room\n"
    "                  and hand them back as --set lines, a state or a DAW preset\n"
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
    "measure options:\n"
    "  --set NAME=TEXT, --program NAME, --load-state FILE   the effect's settings, as for render\n"
    "  --rate R            sample rate in Hz (default 48000)\n"
    "  --room S,D          the real room, in cm: loudspeaker spacing S, listening distance D\n"
    "                      (default: the effect's own two distances)\n"
    "  --offset CM         listening position, cm to the right of the centre line (default 0)\n"
    "  --band LO-HI        the bands the near ear's mean level change is taken over, in Hz\n"
    "                      (default 200-8000)\n"
    "  --plot FILE.png     draw the figures\n"
    "  --csv FILE.csv      write the figures for every band and head offset\n"
    "fit options:\n"
    "  --room S,D          the room you listen in, in cm (required)\n"
    "  --set NAME=TEXT, --program NAME, --load-state FILE   the starting point, as for render\n"
    "  --rate R            sample rate in Hz (default 48000)\n"
    "  --band LO-HI        the third-octave bands that count, in Hz (default 200-8000)\n"
    "  --sweet-spot CM     half-width of the head movement the result must tolerate (default 5)\n"
    "  --keep NAME         a parameter the search must not change; may be repeated\n"
    "  --plot FILE.png     draw the start and the result\n"
    "  --csv FILE.csv      write the figures of the start and the result\n"
    "  --save-state FILE   save the result as a plug-in state (render --load-state reads it)\n"
    "  --vst3-preset NAME  save the result as NAME.vstpreset in\n"
    "                      ~/.vst3/presets/Tarnwick/Crosstalk Cancellation/, where DAWs list it\n"
    "  --lv2-preset NAME   save the result as the LV2 preset NAME, a bundle\n"
    "                      ~/.lv2/Auralind-NAME.preset.lv2/ that LV2 hosts list\n"
    "  --force             replace files that exist (else they are never overwritten)\n"
    "  fit changes Loudspeaker Distance, Listener Distance, Recursion Steps, Attenuation, Filter\n"
    "  Frequency and Filter Gain (never Output Gain, Bypass or AGC, nor what --keep names), with\n"
    "  the loudspeaker distance at most twice the listener distance, rendering through the\n"
    "  plug-in as measure does. It makes the crosstalk at the worse ear in dB, averaged over the\n"
    "  bands in --band and over 10 head positions spread evenly across +/- --sweet-spot (the\n"
    "  centre alone with 0), as low as it can, while on the sweet spot\n"
    "    - no band in --band is more than 1 dB worse than the room alone, and\n"
    "    - the near ear's level change against the room alone, less its mean over --band (the\n"
    "      overall level, which Output Gain sets), stays within +/-3 dB in every band of --band.\n"
    "demo options:\n"
    "  --out DIR           where the demo files go (default out)\n"
    "all commands:\n"
    "  --plugin PATH       the Auralind.vst3 bundle (or its .so) to load\n";

// Options that take a value, and which commands accept them.
struct OptionDef {
  std::string_view name;
  // One column per command, in the order the rows of kOptions fill them. A new command needs a
  // column here, a value in each row and a term in Accepts.
  bool render, info, demo, editor, measure, fit;
  bool flag = false;  // takes no value
};
// A row only permits an option; storing its value is up to ParseOptions and its helpers. A row
// without such code would be accepted and then ignored. Reading example: "--block" has true in the
// first and third columns, so render and demo take it.
constexpr OptionDef kOptions[] = {
    {"--set", true, false, false, true, true, true},
    {"--program", true, false, false, true, true, true},
    {"--load-state", true, false, false, false, true, true},
    {"--save-state", true, false, false, false, false, true},
    {"--automation", true, false, false, false, false, false},
    {"--block", true, false, true, false, false, false},
    {"--out", false, false, true, false, false, false},
    {"--plugin", true, true, true, true, true, true},
    {"--scale", false, false, false, true, false, false},
    {"--screenshot", false, false, false, true, false, false},
    {"--ticks", false, false, false, true, false, false},
    {"--rate", false, false, false, false, true, true},
    {"--room", false, false, false, false, true, true},
    {"--offset", false, false, false, false, true, false},
    {"--band", false, false, false, false, true, true},
    {"--plot", false, false, false, false, true, true},
    {"--csv", false, false, false, false, true, true},
    {"--sweet-spot", false, false, false, false, false, true},
    {"--keep", false, false, false, false, false, true},
    {"--vst3-preset", false, false, false, false, false, true},
    {"--lv2-preset", false, false, false, false, false, true},
    {"--force", false, false, false, false, false, true, true},
};

// Its 10 bytes count towards the file name, which leaves 245 of the 255 for the preset's own name.
constexpr std::string_view kPresetSuffix = ".vstpreset";
// The longest name an LV2 preset's name goes into: its bundle folder's.
const std::string kLv2Around = std::string(fit::kLv2BundlePrefix) + std::string(files::kLv2BundleSuffix);

// Gives failures the kind that Run turns into exit status 2.
core::Error Usage(std::string_view fmt, const auto&... args) { return tools::Fail(ErrUsage, fmt, args...); }

// For messages. Help and Version share the default, since parsing returns for them before a
// message could name them.
std::string_view CommandName(Command c) {
  switch (c) {
    case Command::Render: return "render";
    case Command::Info: return "info";
    case Command::Demo: return "demo";
    case Command::Editor: return "editor";
    case Command::Measure: return "measure";
    case Command::Fit: return "fit";
    default: return "help";
  }
}

// False for Help and Version, which have no column.
bool Accepts(const OptionDef& o, Command c) {
  return (c == Command::Render && o.render) || (c == Command::Info && o.info) || (c == Command::Demo && o.demo) ||
         (c == Command::Editor && o.editor) || (c == Command::Measure && o.measure) || (c == Command::Fit && o.fit);
}

// std::from_chars takes no leading space or plus sign and reports overflow through `ec`. Comparing
// `end` with the end of the text rejects leftovers, so "512x" fails although 512 was read.
core::Result<int> ParseBlock(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > kMaxBlockSize) {
    return Usage("--block: %q is not a block size from 1 to %d samples", text, kMaxBlockSize);
  }
  return n;
}

core::Result<double> ParseScale(std::string_view text) {
  double s = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s);
  // std::from_chars also reads "inf" and "nan". Written as !(s > 0), the test catches NaN, for
  // which every ordering comparison is false; isfinite catches infinity.
  if (ec != std::errc() || end != text.data() + text.size() || !(s > 0) || !std::isfinite(s)) {
    return Usage("--scale: %q is not a positive scale factor", text);
  }
  return s;
}

// Unlike a block size, 0 is allowed here.
core::Result<int> ParseTicks(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 0 || n > kMaxTicks) {
    return Usage("--ticks: %q is not a number of ticks from 0 to %d", text, kMaxTicks);
  }
  return n;
}

bool EndsWithPNG(std::string_view path) {
  // Ignores case, so "shot.PNG" passes. The length must exceed 4, which rejects a bare ".png" with
  // no name before it.
  return path.size() > 4 && core::AsciiLower(path.substr(path.size() - 4)) == ".png";
}

// A finite decimal number, the whole text.
bool ParseNumber(std::string_view text, double& v) {
  // Trimming lets the parts of a list carry spaces, as in "180, 200".
  const std::string_view t = core::TrimSpace(text);
  // `v` can change even when the result is false: "12x" stores 12 before the end test fails.
  // Callers must drop the value on false.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(v);
}

// "LO-HI" in Hz, each an optional "k" for kHz.
bool ParseBand(std::string_view text, measure::BandRange& r) {
  // The search starts at the second character, so a leading minus sign is not taken for the
  // separator. "200-8k" splits at 3 into 200 and 8000; "-5-100" splits at 2 and then fails because
  // the low end is not positive.
  const size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) return false;
  const auto hz = [](std::string_view t, double& v) {
    t = core::TrimSpace(t);
    const bool kilo = !t.empty() && (t.back() == 'k' || t.back() == 'K');
    // The "k" goes before the number is parsed, since ParseNumber wants the whole text to be a
    // number. It trims again, so "8 k" works too.
    if (kilo) t.remove_suffix(1);
    if (!ParseNumber(t, v)) return false;
    if (kilo) v *= 1000;
    return true;
  };
  // Filled on the side, so `r` keeps its old value when either end is bad. Equal ends are refused
  // as well.
  measure::BandRange got;
  if (!hz(text.substr(0, dash), got.lo) || !hz(text.substr(dash + 1), got.hi) || !(got.lo > 0) || !(got.hi > got.lo)) {
    return false;
  }
  r = got;
  return true;
}

// Takes the options measure and fit share, plus --offset. A name it does not know passes through
// without error, which lets the caller send it names meant for others. Numbers are parsed straight
// into `o`; that is fine because a failure discards the whole Options.
core::Error ParseMeasureValue(Options& o, const std::string& name, const std::string& value) {
  if (name == "--rate" && !ParseNumber(value, o.rate)) return Usage("--rate: %q is not a sample rate in Hz", value);
  if (name == "--offset" && !ParseNumber(value, o.offset)) {
    return Usage("--offset: %q is not a lateral offset in cm", value);
  }
  if (name == "--room") {
    const size_t comma = value.find(',');
    // "180,200" splits into a spacing of 180 and a distance of 200. A third number fails, because
    // "200,5" is not one number.
    if (comma == std::string::npos || !ParseNumber(std::string_view(value).substr(0, comma), o.roomSpacing) ||
        !ParseNumber(std::string_view(value).substr(comma + 1), o.roomDistance)) {
      return Usage("--room: %q is not SPACING,DISTANCE in cm, e.g. 180,200", value);
    }
    // Tells a given room from the fields' initial values; fit insists on it, and measure passes a
    // room on only when it is set.
    o.hasRoom = true;
  }
  if (name == "--band" && !ParseBand(value, o.band)) {
    return Usage("--band: %q is not LO-HI in Hz with LO below HI, e.g. 200-8000", value);
  }
  if (name == "--plot") o.plot = value;
  if (name == "--csv") o.csv = value;
  return {};
}

// Decodes and encodes again; a byte replaced or dropped on the way makes the result differ from
// the input. The loop relies on DecodeUTF8 moving `pos` forward at each call.
bool IsUTF8(std::string_view text) {
  std::u32string decoded;
  for (size_t pos = 0; pos < text.size();) decoded += core::DecodeUTF8(text, pos);
  return core::EncodeUTF8(decoded) == text;
}

// Takes the options that fit alone accepts and, like ParseMeasureValue, lets other names through.
// A sweet spot of 0 is valid and means the centre position alone.
core::Error ParseFitValue(Options& o, const std::string& name, const std::string& value) {
  if (name == "--sweet-spot" && (!ParseNumber(value, o.sweetSpot) || o.sweetSpot < 0)) {
    return Usage("--sweet-spot: %q is not a half-width in cm of 0 or more", value);
  }
  // Adds to the list, so each --keep counts. Whether the parameter exists is not checked here.
  if (name == "--keep") o.keep.push_back(std::string(core::TrimSpace(value)));
  if (name == "--vst3-preset") {
    if (!IsFileName(value, kPresetSuffix)) {
      return Usage("--vst3-preset: %q cannot be a file name (no \"/\" or control characters, not \".\" or \"..\", "
                   "at most %d bytes)",
                   value, kMaxFileName - kPresetSuffix.size());
    }
    // Stored as typed, without the suffix, which only took part in the length check.
    o.vst3Preset = value;
  }
  if (name == "--lv2-preset") {
    // The limit covers the bundle folder's name, with the text before and after the preset's name.
    // Unlike a VST3 preset name, this one must also be valid UTF-8.
    if (!IsFileName(value, kLv2Around) || !IsUTF8(value)) {
      return Usage("--lv2-preset: %q cannot be a preset name (UTF-8 without \"/\" or control characters, not \".\" "
                   "or \"..\", at most %d bytes)",
                   value, kMaxFileName - kLv2Around.size());
    }
    o.lv2Preset = value;
  }
  return {};
}

}  // namespace

// The view points at a constant, so it stays valid for the whole run.
std::string_view UsageText() { return kUsage; }

// Only the length of `suffix` matters; its characters are not checked. Lengths are in bytes, so an
// accented letter in UTF-8 counts as two or more.
bool IsFileName(std::string_view name, std::string_view suffix) {
  if (name.empty() || name == "." || name == ".." || name.size() + suffix.size() > kMaxFileName) return false;
  // Unsigned matters: where char is signed, the bytes of non-ASCII letters are negative, would
  // fall below 0x20 and be refused as control characters.
  for (unsigned char c : name) {
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

core::Result<Setting> ParseSetting(std::string_view text) {
  // Splits at the first "=", so the value may contain more of them. "Listener Distance = 1.5 m"
  // gives the name "Listener Distance" and the text "1.5 m". An empty text is let through, an
  // empty name is not.
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) return Usage("--set needs NAME=TEXT, got %q", text);
  Setting s{std::string(core::TrimSpace(text.substr(0, eq))), std::string(core::TrimSpace(text.substr(eq + 1)))};
  if (s.parameter.empty()) return Usage("--set needs a parameter name before '=', got %q", text);
  return s;
}

// Expects the arguments without the program's name, so args[0] is the command.
core::Result<Options> ParseOptions(std::span<const std::string> args) {
  Options o;
  if (args.empty()) return Usage("no command given; run 'auralind help'");
  const std::string& cmd = args[0];
  // Help and version return at once; whatever follows them is not looked at.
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
  } else if (cmd == "measure") {
    o.command = Command::Measure;
  } else if (cmd == "fit") {
    o.command = Command::Fit;
  } else {
    return Usage("unknown command %q; run 'auralind help'", cmd);
  }

  std::vector<std::string> positional;
  bool onlyPositional = false;
  // Records that --ticks was typed. The number alone cannot tell, since the user may type the
  // default.
  bool ticksGiven = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as file names, and after "--" so does everything
    // else, which allows names that begin with a dash.
    if (onlyPositional || a.size() < 2 || a[0] != '-') {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyPositional = true;
      continue;
    }
    // Wins over later mistakes on the line, but an earlier one has already ended the parse. It is
    // not seen here when an option before it took it as its value.
    if (a == "--help" || a == "-h") {
      o.command = Command::Help;
      return o;
    }
    std::string name = a;
    std::string value;
    bool hasValue = false;
    // Cuts at the first "=", so "--set=Attenuation=3 dB" becomes the option "--set" with the value
    // "Attenuation=3 dB".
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
    // Handled before a value is fetched; otherwise "--force --plot a.png" would swallow "--plot"
    // as the value of --force.
    if (def->flag) {
      if (hasValue) return Usage("%s takes no value", name);
      if (name == "--force") o.force = true;
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) return Usage("%s needs a value", name);
      // Takes the next argument as it stands, even with a leading dash, so "--offset -5" works.
      // Advancing `i` keeps the loop from reading it again.
      value = args[++i];
    }
    // This and the next three options come before the test for an empty value, because their own
    // parsers refuse one with a more exact message. Settings add up in the order given; a repeated
    // --block, --scale or --ticks keeps the last value.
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
    // Catches both "--out=" and an empty argument, so from here on an empty string in a field
    // means the option was not given.
    if (value.empty()) return Usage("%s needs a value", name);
    if (name == "--screenshot") {
      if (!EndsWithPNG(value)) return Usage("--screenshot: %q is not a .png file", value);
      o.screenshot = value;
    }
    // Both helpers see each remaining option and act on the names they know; the plain assignments
    // below work the same way.
    if (core::Error err = ParseMeasureValue(o, name, value)) return err;
    if (core::Error err = ParseFitValue(o, name, value)) return err;
    if (name == "--program") o.program = value;
    if (name == "--load-state") o.loadState = value;
    if (name == "--save-state") o.saveState = value;
    if (name == "--automation") o.automation = value;
    if (name == "--out") o.outDir = value;
    if (name == "--plugin") o.plugin = value;
  }

  // Has to wait for the end of the loop, as --screenshot may come after --ticks.
  if (ticksGiven && o.screenshot.empty()) return Usage("--ticks needs --screenshot");
  // Render takes exactly two names, input before output, and the other commands none.
  // positional[want] is therefore the first one too many: "info x" complains about "x".
  const size_t want = o.command == Command::Render ? 2 : 0;
  if (positional.size() < want) return Usage("render needs an input and an output file: auralind render IN OUT");
  if (positional.size() > want) return Usage("%s: unexpected argument %q", CommandName(o.command), positional[want]);
  if (o.command == Command::Render) {
    o.input = positional[0];
    o.output = positional[1];
  }
  // Measure can do without a room, so this demand applies to fit alone.
  if (o.command == Command::Fit && !o.hasRoom) {
    return Usage("fit needs the room you listen in: --room SPACING,DISTANCE in cm, e.g. 180,200");
  }
  return o;
}

}  // namespace pelmor::cli
