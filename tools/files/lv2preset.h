// LV2 preset bundles, the form in which LV2 hosts find user presets: a folder
// PREFIX + the label's safe form + ".preset.lv2" holding manifest.ttl (the
// preset, the plug-in it applies to, its label and its file) and that file,
// a pset:Preset with a value for each control input port. The preset's URI
// is its file's, so two bundles never share one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmor::files {

inline constexpr std::string_view kLv2BundleSuffix = ".preset.lv2";

struct Lv2PortValue {
  std::string symbol;
  double value = 0;  // in the port's own units; finite; written as the float a port holds
};

struct Lv2PresetNames {
  std::string folder;      // the bundle folder's name
  std::string presetFile;  // the preset's file in it
};

struct Lv2PresetBundle {
  Lv2PresetNames names;
  std::string preset;    // the preset file's Turtle text
  std::string manifest;  // manifest.ttl's
};

// The part of a file name that stands for `label`: ASCII letters, digits, '-'
// and '_' kept, every run of other bytes one '_'.
std::string SafeName(std::string_view label);

// The folder `prefix` + SafeName(label) + kLv2BundleSuffix and the file
// SafeName(label) + ".ttl" of the preset labelled `label`.
Lv2PresetNames NamesOfLv2Preset(std::string_view prefix, std::string_view label);

// The bundle of a preset labelled `label` of the plug-in `pluginURI`.
Lv2PresetBundle Lv2Preset(std::string_view pluginURI, std::string_view prefix, std::string_view label,
                          const std::vector<Lv2PortValue>& ports);

// The user's LV2 folder: HOME/.lv2.
std::string Lv2UserFolder(const std::string& home);

}  // namespace pelmor::files
