// The features an LV2 host hands a UI at instantiation, as the adapter uses
// them, and the UI's log.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

namespace pelmor::lv2ui {

struct hostFeatures {
  uintptr_t parent = 0;  // ui:parent, the X window to embed into; 0: none
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;
  bool idle = false;  // the host drives the UI through ui:idleInterface
  const LV2_URID_Map* map = nullptr;
  const LV2_Log_Log* log = nullptr;
  // ui:scaleFactor among the host's options (read only with urid:map).
  std::optional<float> scale;
};

// Null entries, features without data and unknown features are skipped.
hostFeatures readFeatures(const LV2_Feature* const* features);

// The value of an instance option that is a ui:scaleFactor: a float, or
// nothing for a value of another type or size.
std::optional<float> scaleOf(const LV2_Options_Option& option, const LV2_URID_Map& map);
bool isScaleOption(const LV2_Options_Option& option, const LV2_URID_Map& map);

// One line in the host's log as an error (urid:map and log:log offered),
// otherwise in the process's log on standard error.
void logLine(const hostFeatures& host, std::string_view text);

}  // namespace pelmor::lv2ui
