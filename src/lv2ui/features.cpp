/*
 * Turns the host's null-terminated feature array into a hostFeatures, whose pointers still refer
 * to the host's own structures. The scale factor needs a second step, because its key and type are
 * URIDs that only the host's urid:map can give. The same two option helpers serve later changes
 * made through the options interface.
 */
#include "lv2ui/features.h"

#include <lv2/atom/atom.h>

#include <cstring>
#include <string>

#include "core/log.h"

namespace pelmor::lv2ui {
namespace {

bool is(const LV2_Feature& f, const char* uri) { return f.URI != nullptr && std::strcmp(f.URI, uri) == 0; }

// The array ends at an entry with both key 0 and a null value. A scale option of the wrong type is
// passed over, so a later well-formed one still counts.
std::optional<float> scaleOption(const LV2_Options_Option* options, const LV2_URID_Map& map) {
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (!isScaleOption(*o, map)) continue;
    if (std::optional<float> scale = scaleOf(*o, map)) return scale;
  }
  return std::nullopt;
}

}  // namespace

bool isScaleOption(const LV2_Options_Option& option, const LV2_URID_Map& map) {
  return option.context == LV2_OPTIONS_INSTANCE && option.key == map.map(map.handle, LV2_UI__scaleFactor);
}

// Type and size must both match: a double of 2.0 gives nothing and is not converted. The copy by
// memcpy asks no alignment of the host's pointer.
std::optional<float> scaleOf(const LV2_Options_Option& option, const LV2_URID_Map& map) {
  if (option.type != map.map(map.handle, LV2_ATOM__Float) || option.size != sizeof(float) || option.value == nullptr) {
    return std::nullopt;
  }
  float scale = 0;
  std::memcpy(&scale, option.value, sizeof scale);
  return scale;
}

hostFeatures readFeatures(const LV2_Feature* const* features) {
  hostFeatures h;
  const LV2_Options_Option* options = nullptr;
  for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
    const LV2_Feature& feature = **f;
    // Tested before the null check below, which would otherwise skip it.
    if (is(feature, LV2_UI__idleInterface)) h.idle = true;  // data is null by definition
    if (feature.data == nullptr) continue;
    if (is(feature, LV2_UI__parent)) {
      h.parent = reinterpret_cast<uintptr_t>(feature.data);
    } else if (is(feature, LV2_UI__resize)) {
      h.resize = static_cast<const LV2UI_Resize*>(feature.data);
    } else if (is(feature, LV2_UI__touch)) {
      h.touch = static_cast<const LV2UI_Touch*>(feature.data);
    } else if (is(feature, LV2_URID__map)) {
      h.map = static_cast<const LV2_URID_Map*>(feature.data);
    } else if (is(feature, LV2_LOG__log)) {
      h.log = static_cast<const LV2_Log_Log*>(feature.data);
    } else if (is(feature, LV2_OPTIONS__options)) {
      options = static_cast<const LV2_Options_Option*>(feature.data);
    }
  }
  // Left until the loop is done because the host may list the options before urid:map.
  if (options != nullptr && h.map != nullptr) h.scale = scaleOption(options, *h.map);
  return h;
}

void logLine(const hostFeatures& host, std::string_view text) {
  if (host.log != nullptr && host.map != nullptr) {
    // The copy supplies the terminating null a string_view need not have; passing it through "%s"
    // keeps a percent sign in the text from being read as a format.
    const std::string line(text);
    host.log->printf(host.log->handle, host.map->map(host.map->handle, LV2_LOG__Error), "%s\n", line.c_str());
    return;
  }
  core::LogLine(text);
}

}  // namespace pelmor::lv2ui
