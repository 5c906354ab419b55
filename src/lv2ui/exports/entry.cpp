// The UI module's one C entry point.
#include <cstdint>

#include <lv2/ui/ui.h>

#include "lv2ui/descriptor.h"

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return pelmor::lv2ui::DescriptorAt(index);
}
