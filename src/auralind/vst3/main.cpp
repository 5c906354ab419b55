#include "auralind/vst3/main.h"

#include <memory>

#include "auralind/editor/layout.h"
#include "auralind/product.h"
#include "runtime/startup.h"

namespace auralind {

pelmor::runtime::Product moduleProduct() {
  return pelmor::runtime::Product::From(product(&newEditorView));
}

}  // namespace auralind

// A faulty product definition is fatal here and stops the module from loading.
void pelmor::runtime::ProductStartup() { auralind::moduleProduct().MustRegister(); }
