// Module start-up: the product's registration runs once, before any call from
// the host is served.
#pragma once

namespace pelmor::runtime {

// Defined exactly once per binary by the product (the shipped module defines
// it in src/auralind/vst3/; test binaries define their own). It registers the
// product, normally with Product::MustRegister. A fatal error raised here
// stops the module from loading.
void ProductStartup();

// Runs ProductStartup once (other callers wait for it to finish). False when
// it failed; the failure is logged once and every later call answers false.
bool EnsureStartup();

}  // namespace pelmor::runtime
