/*
 * Reads a plug-in's current values into the LV2 edition's port list, and works out where a
 * preset's two files go.
 */
#include "tools/fit/lv2_preset.h"

namespace pelmor::fit {

core::Result<std::vector<files::Lv2PortValue>> Lv2PortValues(const pluginhost::Plugin& plugin) {
  std::vector<files::Lv2PortValue> values;
  for (const Lv2Port& port : kLv2Ports) {
    core::Result<pluginhost::Parameter> p = plugin.FindParameter(port.parameter);
    if (!p) return p.Err();
    const double plain = plugin.ToPlain(p->id, plugin.Normalized(p->id));
    // Mirrors the value within its plain range: if that is 0 to 1, a Bypass of 1 becomes 0 + 1 - 1
    // = 0.
    const double value = port.inverted ? plugin.ToPlain(p->id, 0) + plugin.ToPlain(p->id, 1) - plain : plain;
    values.push_back({std::string(port.symbol), value});
  }
  return values;
}

Lv2PresetPaths Lv2PresetPathsOf(const std::string& home, const std::string& name) {
  // Both files share one bundle folder; this builds the paths and creates nothing.
  const files::Lv2PresetNames names = files::NamesOfLv2Preset(kLv2BundlePrefix, name);
  const std::string folder = files::Lv2UserFolder(home) + "/" + names.folder;
  return {folder + "/" + names.presetFile, folder + "/manifest.ttl"};
}

}  // namespace pelmor::fit
