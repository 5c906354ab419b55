// The effect's ten parameters in one table keyed by their IDs: what the host
// sees of each (name, range, default, steps, unit, flags, texts) and how the
// editor shows it (label, place on the face, dial scale); the plain values of
// the two factory programs. What a normalised value means to the effect is in
// conversions.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auralind/controls/texts.h"
#include "core/result.h"
#include "framework/param/frequency.h"
#include "framework/param/parameter.h"

namespace auralind {

enum controlID : uint32_t {
  kLoudspeakerDistance = 0,  // cm between the two loudspeakers
  kListenerDistance = 1,     // cm from the listener to each loudspeaker
  kRecursionSteps = 2,
  kAttenuation = 3,  // dB per step
  kFilterType = 4,   // read-only; the shelf is the only filter
  kFilterFrequency = 5,
  kFilterGain = 6,
  kOutputGain = 7,
  kBypass = 8,
  kAGC = 9,  // registered, saved and shown; does not act on the sound
};

inline constexpr int kControlCount = 10;
inline constexpr uint32_t kProgramChangeID = 10;
inline constexpr int kProgramCount = 2;

// What stands for a control on the editor's face.
enum class widgetKind : uint8_t {
  none,
  dial,
  masterDial,  // the large dial of the right-hand section
  toggle,      // a slide switch
  display,     // a read-out without a widget
};

// The scale a dial's travel (0 … 1) is read on; conversions.h has each one.
enum class dialScale : uint8_t {
  none,
  centimetres,  // the distances' 1 … 500 cm
  stages,       // the stage count the processor runs
  decibels,     // -15 … 0 dB, linear
  hertz,        // 20 Hz … 20 kHz, logarithmic
};

// A place on the editor's 720 × 300 face, in logical units: a dial's centre,
// radius and value read-out line; a switch's centre; a display's label line
// (y) and read-out line (valueY).
struct facePlace {
  double x = 0, y = 0;
  double radius = 0;
  double valueY = 0;
};

struct editorRow {
  widgetKind widget = widgetKind::none;
  std::string_view label;
  facePlace place;
  dialScale scale = dialScale::none;
  // The dial runs on its scale's own travel while the host keeps its range
  // (see editor/mapping.h); otherwise the travel is the host's value.
  bool mapped = false;
  bool enabled = true;  // a disabled switch is shown and never moved

  constexpr bool isDial() const { return widget == widgetKind::dial || widget == widgetKind::masterDial; }
};

// How a control is an LV2 control port: its symbol (saved sessions find the
// port by it: never change one), the LV2 unit's local name, a logarithmic
// host slider, and a port that holds the value the other way round (enabled
// over Bypass), with a name of its own. No symbol: no port.
struct lv2Row {
  std::string_view symbol = {};
  std::string_view unit = {};
  bool logarithmic = false;
  bool inverted = false;
  std::string_view name = {};  // empty: the control's name
};

using hostFormat = std::string (*)(double plain);
using hostParse = pelmor::core::Result<double> (*)(std::string_view text);

struct controlRow {
  controlID id;
  std::string_view name, shortName;
  double min, max, plainDefault;
  int32_t steps;  // 0: continuous
  std::string_view unit;
  uint32_t flags;     // pelmor::param::k* bits
  hostFormat format;  // null: the framework's text of the plain value
  hostParse parse;    // null: the framework's number parser
  editorRow editor;
  lv2Row lv2;
};

inline constexpr std::array<controlRow, kControlCount> kControls = [] {
  namespace param = pelmor::param;
  constexpr uint32_t kAutomated = param::kCanAutomate;
  using enum widgetKind;
  using scale = dialScale;
  return std::array<controlRow, kControlCount>{{
      {kLoudspeakerDistance, "Loudspeaker Distance", "Loudspe", 1, 500, 100, 0, "", kAutomated,
       formatDistance, parseDistance, {dial, "Speaker Distance", {259, 100, 26, 141}, scale::centimetres},
       {"loudspeaker_distance", "cm"}},
      {kListenerDistance, "Listener Distance", "Listene", 1, 500, 100, 0, "", kAutomated, formatDistance,
       parseDistance, {dial, "Listener Distance", {340, 100, 26, 141}, scale::centimetres},
       {"listener_distance", "cm"}},
      {kRecursionSteps, "Recursion Steps", "Steps", 1, 16, 8, 15, "", kAutomated, nullptr, nullptr,
       {dial, "Recursion Steps", {421, 100, 26, 141}, scale::stages}, {"recursion_steps"}},
      {kAttenuation, "Attenuation", "Att.", -15, 1e-9, -6, 0, "dB", kAutomated, nullptr, nullptr,
       {dial, "Attenuation", {502, 100, 26, 141}, scale::decibels}, {"attenuation", "db"}},
      {kFilterType, "Filter Type", "Filter", 0, 1, 0, 0, "", param::kIsReadOnly, filterTypeText, nullptr,
       {display, "Filter Type", {460, 176, 0, 195}}, {}},
      {kFilterFrequency, "Filter Frequency", "HS Freq", 20, 20000, 1400, 0, "", kAutomated, formatFrequency,
       param::FrequencyParser, {dial, "Filter Frequency", {259, 221, 26, 259}, scale::hertz, true},
       {"filter_frequency", "hz", true}},
      {kFilterGain, "Filter Gain", "HS Gain", -20, 3, -10, 0, "dB", kAutomated, nullptr, nullptr,
       {dial, "Filter Gain", {340, 221, 26, 259}, scale::decibels, true}, {"filter_gain", "db"}},
      {kOutputGain, "Output Gain", "Output", -15, 3, -3, 0, "dB", kAutomated, nullptr, nullptr,
       {masterDial, "Output Gain", {632, 156, 62, 245}, scale::decibels, true}, {"output_gain", "db"}},
      {kBypass, "Bypass", "Bypass", 0, 1, 0, 1, "", kAutomated | param::kIsList | param::kIsBypass, nullptr, nullptr,
       {toggle, "Bypass", {508, 229}}, {"enabled", "", false, true, "Enabled"}},
      {kAGC, "AGC", "AGC", 0, 1, 0, 1, "", kAutomated, nullptr, nullptr,
       {toggle, "AGC", {508, 266}, scale::none, false, false}, {"agc"}},
  }};
}();

// The row of a control; `id` below kControlCount.
constexpr const controlRow& rowOf(uint32_t id) { return kControls[id]; }

using controlValues = std::array<double, kControlCount>;

// Plain values per program and parameter ID: the defaults, then Tavrin's
// Space.
inline constexpr std::array<controlValues, kProgramCount> factoryValues = [] {
  controlValues defaults{};
  for (const controlRow& r : kControls) defaults[r.id] = r.plainDefault;
  return std::array<controlValues, kProgramCount>{{defaults, {77, 65, 8, -1, 0, 1000, -10, -6, 0, 0}}};
}();

inline const std::array<std::string, kProgramCount> programNames{"Default", "Tavrin's Space"};

// The ten parameters in ID order, each at its default.
std::vector<std::unique_ptr<pelmor::param::Parameter>> buildControls();

}  // namespace auralind
