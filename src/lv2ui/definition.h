// What an LV2 editor module is made of: the UI's URI and its plug-in's, the
// control ports the editor's parameters sit on, and how one UI instance
// makes its parameters and its editor view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "framework/param/parameter.h"
#include "framework/plugin/editor.h"

namespace pelmor::lv2ui {

// One editor parameter on a control port, which holds its plain value.
struct ControlPort {
  uint32_t Index = 0;
  uint32_t ParameterID = 0;
  // A toggle the other way round: the port holds Max + Min - plain
  // (lv2:enabled over a bypass parameter).
  bool Inverted = false;
};

using Parameters = std::vector<std::unique_ptr<param::Parameter>>;

struct Definition {
  std::string_view URI;        // the UI's
  std::string_view PluginURI;  // the plug-in it edits
  std::vector<ControlPort> Ports;
  // The parameters of one UI instance, at their defaults; every port's
  // ParameterID is among them.
  std::function<Parameters()> NewParameters;
  // The editor of one UI instance: `ctx` edits the ports, `params` (which
  // outlive the view) give names, ranges and texts. Null when it cannot be
  // made (the product logs why).
  std::function<std::unique_ptr<plugin::EditorView>(const plugin::EditorContext& ctx, const Parameters& params)>
      NewView;
};

// The UIs a module offers, in descriptor order; the product defines this
// function (the shipped module: in src/auralind/lv2/ui/). The definitions
// live as long as the module.
std::span<const Definition> ProductUIs();

}  // namespace pelmor::lv2ui
