// The module's start-up registration: the product "Auralind" with its one
// class, registered once before the host's first call is served.
#pragma once

#include "runtime/product.h"

namespace auralind {

// Vendor "Tarnwick" with no URL or e-mail, and the crosstalk-cancellation class.
pelmor::runtime::Product moduleProduct();

}  // namespace auralind
