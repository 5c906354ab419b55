// The LV2UI_Descriptor of each of the product's UIs: C entry points that
// never throw, over one uiInstance each, and their extension data (the idle
// and the options interfaces).
#pragma once

#include <cstdint>

#include <lv2/ui/ui.h>

namespace pelmor::lv2ui {

// The descriptor of ProductUIs()[index]; null past the end.
const LV2UI_Descriptor* DescriptorAt(uint32_t index);

}  // namespace pelmor::lv2ui
