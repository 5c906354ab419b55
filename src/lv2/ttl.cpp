/*
 * Writes the Turtle texts that describe a plug-in to LV2 hosts by appending statements to strings.
 * WriteBundle checks and builds the plug-in text, then the presets, and adds the manifest that
 * points to both. Port order in the definition drives everything: it gives the port indices, the
 * separators and the matching of preset values to control ports. A control port without a
 * parameter, or a preset of the wrong length, ends the whole job with ErrTTL.
 */
#include "lv2/ttl.h"

#include <cmath>

#include "framework/param/parameter.h"
#include "framework/param/port_value.h"
#include "framework/param/registry.h"
#include "lv2/turtle.h"

namespace pelmor::lv2 {

namespace {

// Starts each of the three texts. Names that the bundle supplies ready-made, such as the plug-in
// class or the UI features, are inserted as they are, so a prefix they use has to be declared
// here.
constexpr std::string_view kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

// Adds only the angle brackets and escapes nothing, so the text must already be a valid IRI or a
// relative file name.
std::string iri(std::string_view uri) { return "<" + std::string(uri) + ">"; }

std::string joined(const std::vector<std::string_view>& items) {
  std::string out;
  for (std::string_view s : items) out += (out.empty() ? "" : ", ") + std::string(s);
  return out;
}

std::string groupIRI(const Definition& def, std::string_view group) { return iri(std::string(def.URI) + "#" + std::string(group)); }

// Describes one port as a blank node. p is the parameter of a control input and null for audio and
// latency ports, which skips the default and range. Each statement ends in " ;", and the last such
// ending is cut off before the bracket closes.
std::string portText(const Definition& def, uint32_t index, const Port& port, const param::Parameter* p) {
  std::string t = "    [\n";
  const auto line = [&t](const std::string& s) { t += "      " + s + " ;\n"; };
  switch (port.Kind) {
    case PortKind::AudioInput: line("a lv2:InputPort, lv2:AudioPort"); break;
    case PortKind::AudioOutput: line("a lv2:OutputPort, lv2:AudioPort"); break;
    case PortKind::ControlInput: line("a lv2:InputPort, lv2:ControlPort"); break;
    case PortKind::LatencyOutput: line("a lv2:OutputPort, lv2:ControlPort"); break;
  }
  line("lv2:index " + std::to_string(index));
  line("lv2:symbol " + TurtleString(port.Symbol));
  // The port's own name wins; an empty one falls back to the parameter's name when there is a
  // parameter.
  line("lv2:name " + TurtleString(!port.Name.empty() || p == nullptr ? port.Name : std::string_view(p->Name)));
  if (!port.Group.empty()) line("pg:group " + groupIRI(def, port.Group));
  if (!port.Designation.empty()) line("lv2:designation pg:" + std::string(port.Designation));
  if (port.Kind == PortKind::LatencyOutput) {
    line("lv2:designation lv2:latency");
    line("lv2:portProperty lv2:reportsLatency, lv2:integer");
    line("lv2:minimum 0");
    line("lv2:maximum 192000");
  }
  if (p != nullptr) {
    // Inversion swaps the ends: over 0 to 1, a plain minimum of 0 becomes port value 1 and the
    // maximum becomes 0. The fmin and fmax below put them back in order.
    const double lo = param::PortValueOf(*p, port.Inverted, p->Min), hi = param::PortValueOf(*p, port.Inverted, p->Max);
    // DefaultValue is normalised, so it is first turned into a plain value and then into what the
    // port holds. An inverted 0 to 1 parameter that defaults to 0 is written as 1.
    line("lv2:default " + TurtleNumber(param::PortValueOf(*p, port.Inverted, p->Denormalize(p->DefaultValue))));
    line("lv2:minimum " + TurtleNumber(std::fmin(lo, hi)));
    line("lv2:maximum " + TurtleNumber(std::fmax(lo, hi)));
    std::vector<std::string_view> props;
    // A single step counts as a toggle only over exactly 0 to 1. One step over another range, or a
    // StepCount of 0, gets neither the toggled nor the integer property.
    const bool toggle = p->StepCount == 1 && p->Min == 0 && p->Max == 1;
    if (toggle) props.push_back("lv2:toggled");
    if (p->StepCount > 1) props.push_back("lv2:integer");
    if (port.Logarithmic) props.push_back("pprops:logarithmic");
    if (!props.empty()) line("lv2:portProperty " + joined(props));
    if (port.Inverted) line("lv2:designation lv2:enabled");
    if (!port.Unit.empty()) line("units:unit units:" + std::string(port.Unit));
  }
  t.resize(t.size() - 3);  // the last " ;\n"
  return t + "\n    ]";
}

core::Result<std::string> pluginText(const Bundle& b, const param::Registry& params) {
  const Definition& def = *b.Plugin;
  std::string t(kPrefixes);
  t += iri(b.Owner.URI) + "\n  a doap:Project ;\n  doap:name " + TurtleString(b.Owner.Name) +
       " ;\n  doap:maintainer [\n    a foaf:Person ;\n    foaf:name " + TurtleString(b.Owner.Maintainer) + "\n  ] .\n\n";

  std::vector<std::string_view> groups;
  // Declares each group once, at its first port, and that port's kind decides whether it is an
  // input or output group.
  for (const Port& port : def.Ports) {
    if (port.Group.empty()) continue;
    bool seen = false;
    for (std::string_view g : groups) seen |= g == port.Group;
    if (seen) continue;
    groups.push_back(port.Group);
    const bool input = port.Kind == PortKind::AudioInput;
    t += groupIRI(def, port.Group) + "\n  a pg:StereoGroup, " + (input ? "pg:InputGroup" : "pg:OutputGroup") +
         " ;\n  lv2:symbol " + TurtleString(port.Group) + " ;\n  rdfs:label " + TurtleString(input ? "Stereo In" : "Stereo Out") +
         " .\n\n";
  }

  t += iri(def.URI) + "\n  a lv2:Plugin, " + std::string(b.Class) + " ;\n";
  t += "  doap:name " + TurtleString(b.Name) + " ;\n";
  t += "  lv2:project " + iri(b.Owner.URI) + " ;\n";
  t += "  lv2:minorVersion " + std::to_string(b.MinorVersion) + " ;\n";
  t += "  lv2:microVersion " + std::to_string(b.MicroVersion) + " ;\n";
  t += "  lv2:optionalFeature lv2:hardRTCapable ;\n";
  if (def.State != nullptr) t += "  lv2:extensionData state:interface ;\n";
  for (const Port& port : def.Ports) {
    if (port.Group.empty()) continue;
    const std::string g = groupIRI(def, port.Group);
    const std::string main = port.Kind == PortKind::AudioInput ? "pg:mainInput " : "pg:mainOutput ";
    // Searches the text written so far, so the second port of a stereo pair adds no duplicate
    // line. The closing bracket in g keeps one group's name from matching a longer one that begins
    // the same way.
    if (t.find(main + g) == std::string::npos) t += "  " + main + g + " ;\n";
  }
  if (b.Editor != nullptr) t += "  ui:ui " + iri(b.Editor->URI) + " ;\n";
  t += "  lv2:port\n";
  for (uint32_t i = 0; i < def.Ports.size(); ++i) {
    const Port& port = def.Ports[i];
    const param::Parameter* p = nullptr;
    if (port.Kind == PortKind::ControlInput) {
      p = params.Get(port.ParameterID);
      // ControlPorts leaves such a port out at run time, but a description cannot be written
      // without the parameter's range, so this fails and names the port's symbol.
      if (p == nullptr) return core::Error::Wrap(port.Symbol, ErrTTL);
    }
    // A comma joins the port nodes and the full stop after the last one ends the plug-in's
    // statement, so anything else about the plug-in must be written before this loop.
    t += portText(def, i, port, p) + (i + 1 < def.Ports.size() ? " ,\n" : " .\n");
  }

  if (b.Editor != nullptr) {
    const UI& ui = *b.Editor;
    t += "\n" + iri(ui.URI) + "\n  a " + std::string(ui.Class) + " ;\n  ui:binary " + iri(ui.Binary) + " ;\n";
    // Empty lists are left out whole, because a predicate without an object is not valid Turtle.
    if (!ui.RequiredFeatures.empty()) t += "  lv2:requiredFeature " + joined(ui.RequiredFeatures) + " ;\n";
    if (!ui.OptionalFeatures.empty()) t += "  lv2:optionalFeature " + joined(ui.OptionalFeatures) + " ;\n";
    if (!ui.ExtensionData.empty()) t += "  lv2:extensionData " + joined(ui.ExtensionData) + " ;\n";
    if (!ui.SupportedOptions.empty()) t += "  opts:supportedOption " + joined(ui.SupportedOptions) + " ;\n";
    t += "  ui:portNotification";
    bool first = true;
    for (const Port& port : def.Ports) {
      // Audio ports are skipped because the notifications use the float protocol, which carries
      // single control values. As the skipped ports may come first, the separator depends on first
      // and not on the index.
      if (port.Kind != PortKind::ControlInput && port.Kind != PortKind::LatencyOutput) continue;
      t += std::string(first ? " " : " ,\n    ") + "[\n      ui:plugin " + iri(def.URI) + " ;\n      lv2:symbol " +
           TurtleString(port.Symbol) + " ;\n      ui:notifyType ui:floatProtocol\n    ]";
      first = false;
    }
    t += " .\n";
  }
  return t;
}

// preset.Values holds one number per control input, in port order, and v counts only those ports.
// With ports audio, control, control and values 0.5 and 1, the first control port gets 0.5 and the
// second 1.
core::Result<std::string> presetsText(const Bundle& b) {
  const Definition& def = *b.Plugin;
  std::string t(kPrefixes);
  for (const Preset& preset : b.Presets) {
    t += iri(preset.URI) + "\n  a pset:Preset ;\n  lv2:appliesTo " + iri(def.URI) + " ;\n  rdfs:label " +
         TurtleString(preset.Label) + " ;\n  lv2:port";
    size_t v = 0;
    for (const Port& port : def.Ports) {
      if (port.Kind != PortKind::ControlInput) continue;
      if (v >= preset.Values.size()) return core::Error::Wrap(preset.Label, ErrTTL);
      t += std::string(v == 0 ? " " : " ,\n    ") + "[\n      lv2:symbol " + TurtleString(port.Symbol) +
           " ;\n      pset:value " + TurtleNumber(preset.Values[v]) + "\n    ]";
      ++v;
    }
    // Too few values already failed inside the loop; this catches a preset with values left over.
    if (v != preset.Values.size()) return core::Error::Wrap(preset.Label, ErrTTL);
    t += " .\n\n";
  }
  return t;
}

// Holds only what a host needs to discover the plug-in and its presets; seeAlso leads to the rest.
// The presets file name is fixed here, so the presets text has to be stored under that name.
std::string manifestText(const Bundle& b) {
  const Definition& def = *b.Plugin;
  std::string t(kPrefixes);
  t += iri(def.URI) + "\n  a lv2:Plugin ;\n  lv2:binary " + iri(b.Binary) + " ;\n  rdfs:seeAlso " + iri(b.TTLFile) +
       " .\n";
  for (const Preset& preset : b.Presets) {
    t += "\n" + iri(preset.URI) + "\n  a pset:Preset ;\n  lv2:appliesTo " + iri(def.URI) + " ;\n  rdfs:label " +
         TurtleString(preset.Label) + " ;\n  rdfs:seeAlso <presets.ttl> .\n";
  }
  return t;
}

}  // namespace

// The two steps that can fail come first, and the first error is returned without any partial
// bundle. The manifest reports no errors of its own.
core::Result<BundleText> WriteBundle(const Bundle& bundle, const param::Registry& params) {
  core::Result<std::string> plugin = pluginText(bundle, params);
  if (!plugin) return plugin.Err();
  core::Result<std::string> presets = presetsText(bundle);
  if (!presets) return presets.Err();
  return BundleText{manifestText(bundle), std::move(plugin).Value(), std::move(presets).Value()};
}

}  // namespace pelmor::lv2
