// The C side of the adapter: one LV2_Descriptor per definition, whose
// functions catch everything and forward to an Instance.
#pragma once

#include <cstdint>

#include <lv2/core/lv2.h>

namespace pelmor::lv2 {

// The descriptor of ProductDefinitions()[index]; null past the end, or when
// the product's definitions cannot be read.
const LV2_Descriptor* DescriptorAt(uint32_t index) noexcept;

}  // namespace pelmor::lv2
