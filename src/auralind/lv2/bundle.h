// The Turtle text of the effect's LV2 bundle: the plug-in with its ports,
// its editor and its factory programs as presets.
#pragma once

#include <string>

#include "core/result.h"
#include "lv2/ttl.h"

namespace auralind::lv2 {

// "urn:tarnwick:auralind:crosstalk-cancellation#preset-default" for "Default",
// "...#preset-tavrins-space" for "Tavrin's Space".
std::string presetURI(int program);

pelmor::core::Result<pelmor::lv2::BundleText> bundleText();

}  // namespace auralind::lv2
