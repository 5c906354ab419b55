/*
 * Connects the processor to the plug-in framework: product puts one shared const class around the
 * editor factory, and CreateProcessor passes that pointer, null included, to each new processor.
 */
#include "auralind/product.h"

#include "auralind/processor.h"

namespace auralind {

std::unique_ptr<pelmor::plugin::Processor> crosstalkCancellation::CreateProcessor() const {
  return std::make_unique<processor>(editor_);
}

pelmor::plugin::Info crosstalkCancellation::GetInfo() const {
  return {std::string(kPluginID), "Crosstalk Cancellation", "1.0.0", "Tarnwick", "Fx|Spatial"};
}

pelmor::plugin::Product product(editorFactory editor) {
  return {"Auralind", {"Tarnwick", "", ""}, {std::make_shared<const crosstalkCancellation>(editor)}};
}

}  // namespace auralind
