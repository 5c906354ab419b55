/*
 * Builds the two Turtle texts of a preset bundle in memory and writes nothing to disk. Both start
 * with the same prefixes and Head, so they describe the same subject; the preset file goes on with
 * port values, the manifest with a link to that file.
 */
#include "tools/files/lv2preset.h"


#include "lv2/turtle.h"

namespace pelmor::files {
namespace {

constexpr std::string_view kPrefixes =
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";

// The preset's subject, its plug-in and its label.
std::string Head(std::string_view self, std::string_view pluginURI, std::string_view label) {
  // Ends in " ;", so the caller must add at least one more property and the closing dot.
  return "<" + std::string(self) + ">\n  a pset:Preset ;\n  lv2:appliesTo <" + std::string(pluginURI) +
         "> ;\n  rdfs:label " + lv2::TurtleString(label) + " ;\n";
}

}  // namespace

// "Warm / Wide" becomes "Warm_Wide". A kept '_' absorbs the replaced bytes after it too, so
// different labels can share one form.
std::string SafeName(std::string_view label) {
  std::string out;
  for (char c : label) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (keep) {
      out += c;
    } else if (out.empty() || out.back() != '_') {
      out += '_';
    }
  }
  return out;
}

Lv2PresetNames NamesOfLv2Preset(std::string_view prefix, std::string_view label) {
  const std::string safe = SafeName(label);
  return {std::string(prefix) + safe + std::string(kLv2BundleSuffix), safe + ".ttl"};
}

Lv2PresetBundle Lv2Preset(std::string_view pluginURI, std::string_view prefix, std::string_view label,
                          const std::vector<Lv2PortValue>& ports) {
  Lv2PresetBundle b{NamesOfLv2Preset(prefix, label), {}, {}};
  const std::string& file = b.names.presetFile;
  b.preset = std::string(kPrefixes) + Head(file, pluginURI, label);
  for (size_t i = 0; i < ports.size(); ++i) {
    // The first port opens the lv2:port property and later ones join it after a comma, as objects
    // of one list.
    b.preset += std::string(i == 0 ? "  lv2:port " : " ,\n    ") + "[\n      lv2:symbol " +
                lv2::TurtleString(ports[i].symbol) + " ;\n      pset:value " + lv2::TurtleNumber(ports[i].value) + "\n    ]";
  }
  b.preset += " .\n";
  b.manifest = std::string(kPrefixes) + Head(file, pluginURI, label) + "  rdfs:seeAlso <" + file + "> .\n";
  return b;
}

std::string Lv2UserFolder(const std::string& home) { return home + "/.lv2"; }

}  // namespace pelmor::files
