// The module's one C entry point.
#include <cstdint>

#include <lv2/core/lv2.h>

#include "lv2/descriptor.h"

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return pelmor::lv2::DescriptorAt(index);
}
