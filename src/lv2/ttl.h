// The Turtle files of a bundle, written from its definition, the parameters
// of a processor of it and its presets: manifest.ttl, the plug-in's file
// (with its UI, when it has one) and presets.ttl.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "lv2/definition.h"

namespace pelmor::param {
class Registry;
}

namespace pelmor::lv2 {

inline constexpr core::ErrorKind ErrTTL{"lv2 ttl: the definition does not describe its ports"};

struct Project {
  std::string_view URI;
  std::string_view Name;
  std::string_view Maintainer;
};

// A preset: a value for each control input port, in port order.
struct Preset {
  std::string URI;
  std::string Label;
  std::vector<float> Values;
};

struct UI {
  std::string_view URI;
  std::string_view Class;   // "ui:X11UI"
  std::string_view Binary;  // next to the plug-in's binary
  std::vector<std::string_view> RequiredFeatures, OptionalFeatures, ExtensionData, SupportedOptions;  // CURIEs
};

struct Bundle {
  const Definition* Plugin = nullptr;
  std::string_view Name;
  std::string_view Class;    // CURIE, e.g. "lv2:SpatialPlugin"
  std::string_view Binary;   // "Auralind.so"
  std::string_view TTLFile;  // "Auralind.ttl"
  int MinorVersion = 0, MicroVersion = 0;
  Project Owner;
  std::vector<Preset> Presets;
  const UI* Editor = nullptr;  // null: none
};

struct BundleText {
  std::string Manifest;
  std::string Plugin;
  std::string Presets;
};

// ErrTTL (wrapped with the port's symbol) for a control port whose parameter
// the registry lacks or a preset whose values do not match the control ports.
core::Result<BundleText> WriteBundle(const Bundle& bundle, const param::Registry& params);

}  // namespace pelmor::lv2
