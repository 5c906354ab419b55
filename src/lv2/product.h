// The plug-ins a module offers LV2 hosts. The product defines this function
// (the shipped module: in src/auralind/lv2/).
#pragma once

#include <span>

#include "lv2/definition.h"

namespace pelmor::lv2 {

// In descriptor order; the definitions live as long as the module.
std::span<const Definition> ProductDefinitions();

}  // namespace pelmor::lv2
