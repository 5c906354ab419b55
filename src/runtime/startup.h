// Module start-up: the product's registration runs once, before any call from
// the host is served.
#pragma once

namespace pelmor::runtime {

// The product's start-up registration, normally one Product::MustRegister.
// The runtime's own definition is weak and registers nothing; the product
// overrides it with an ordinary definition (the shipped module: in
// src/auralind/vst3/, linked whole into the module; a test binary: in one of
// its sources). A fatal error raised here stops the module from loading.
void ProductStartup();

// Runs ProductStartup once (other callers wait for it to finish). False when
// it failed; the failure is logged once and every later call answers false.
bool EnsureStartup();

}  // namespace pelmor::runtime
