/*
 * Assembles the LV2 bundle's text from the same tables the effect runs on. bundleText registers a
 * fresh set of parameters, describes the plug-in and its editor, converts each factory program
 * into port values for a preset named by presetURI, and hands everything to WriteBundle.
 */
#include "auralind/lv2/bundle.h"

#include <cctype>

#include "auralind/controls/controls.h"
#include "auralind/lv2/plugin.h"
#include "auralind/lv2/ports.h"
#include "auralind/product.h"
#include "framework/param/port_value.h"
#include "framework/param/registry.h"

namespace auralind::lv2 {

namespace plv2 = pelmor::lv2;

std::string presetURI(int program) {
  std::string slug;
  for (char c : programNames[program]) {
    // The cast matters: isalnum is undefined for negative char values other than EOF.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (c == ' ' && !slug.empty() && slug.back() != '-') {
      // A run of spaces gives one hyphen and leading spaces give none; other punctuation vanishes
      // without a break.
      slug += '-';
    }
  }
  return std::string(kPluginURI) + "#preset-" + slug;
}

pelmor::core::Result<plv2::BundleText> bundleText() {
  pelmor::param::Registry params;
  if (pelmor::core::Error err = params.Add(buildControls())) return err;

  // Static because the bundle keeps only its address.
  static const plv2::UI editor{kUIURI,
                               "ui:X11UI",
                               "Auralind_ui.so",
                               {"ui:parent"},
                               {"ui:idleInterface", "ui:resize", "ui:touch", "opts:options"},
                               {"ui:idleInterface"},
                               {"ui:scaleFactor"}};
  static const pelmor::plugin::Product owner = product();
  static const std::string name = owner.Classes.front()->GetInfo().Name;
  plv2::Bundle b{&definition(), name, "lv2:SpatialPlugin", "Auralind.so", "Auralind.ttl", 0, 0,
                 {"urn:tarnwick:auralind", owner.Name, owner.Vendor.Name}, {}, &editor};
  for (int program = 0; program < kProgramCount; ++program) {
    plv2::Preset preset{presetURI(program), programNames[program], {}};
    for (const plv2::Port& port : ports) {
      // This test has to come first: audio and latency ports carry parameter ID 0 as a filler and
      // would otherwise add values of that parameter.
      if (port.Kind != plv2::PortKind::ControlInput) continue;
      const pelmor::param::Parameter& p = *params.Get(port.ParameterID);
      // Values are appended in the order of the control ports, after conversion from the table's
      // plain value to the port's own form, inverted where the port is.
      preset.Values.push_back(
          static_cast<float>(pelmor::param::PortValueOf(p, port.Inverted, factoryValues[program][port.ParameterID])));
    }
    b.Presets.push_back(std::move(preset));
  }
  return plv2::WriteBundle(b, params);
}

}  // namespace auralind::lv2
