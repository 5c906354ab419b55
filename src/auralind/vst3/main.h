// The module's start-up registration: the product "Auralind" with its one
// class, registered once before the host's first call is served.
#pragma once

#include "runtime/product.h"

namespace auralind {

// The effect's product (auralind/product.h) with its editor, as the VST3
// runtime registers it.
pelmor::runtime::Product moduleProduct();

}  // namespace auralind
