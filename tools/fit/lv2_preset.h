// The effect's LV2 edition as fit writes presets for it: the plug-in's URI
// and, for each parameter the edition has as a control input port, the
// port's symbol (the edition's own: hosts find ports by it). The values are
// the plain values of the VST3 edition's parameters; the enabled port holds
// the opposite of Bypass.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "tools/files/lv2preset.h"
#include "tools/pluginhost/plugin.h"

namespace pelmor::fit {

inline constexpr std::string_view kLv2PluginURI = "urn:tarnwick:auralind:crosstalk-cancellation";
// Bundle folders are named "Auralind-NAME.preset.lv2".
inline constexpr std::string_view kLv2BundlePrefix = "Auralind-";

struct Lv2Port {
  std::string_view parameter;  // the VST3 parameter's title
  std::string_view symbol;
  bool inverted = false;  // holds max + min - plain
};

// In the edition's port order.
inline constexpr Lv2Port kLv2Ports[] = {
    {"Loudspeaker Distance", "loudspeaker_distance"},
    {"Listener Distance", "listener_distance"},
    {"Recursion Steps", "recursion_steps"},
    {"Attenuation", "attenuation"},
    {"Filter Frequency", "filter_frequency"},
    {"Filter Gain", "filter_gain"},
    {"Output Gain", "output_gain"},
    {"Bypass", "enabled", true},
    {"AGC", "agc"},
};

// The value of every port of kLv2Ports from `plugin`'s current values;
// pluginhost::ErrUnknownParameter when it lacks one of the parameters.
core::Result<std::vector<files::Lv2PortValue>> Lv2PortValues(const pluginhost::Plugin& plugin);

struct Lv2PresetPaths {
  std::string preset;    // the preset's own file
  std::string manifest;  // its bundle's manifest.ttl
};

// Where the preset `name` goes: a bundle in HOME/.lv2.
Lv2PresetPaths Lv2PresetPathsOf(const std::string& home, const std::string& name);

}  // namespace pelmor::fit
