// The kit editor's product, registered once before the first entry point returns.
#include "runtime/product.h"
#include "runtime/startup.h"
#include "ui/editorkit/hosted/kit_editor.h"

void pelmor::runtime::ProductStartup() {
  using namespace pelmor::testing;
  Product{"Kit Editor",
          {"Tarnwick", "", ""},
          {std::make_shared<TestPlugin<KitEditorProcessor>>(kKitEditorID, "Kit Editor")}}
      .MustRegister();
}
