// The sound module has no editor: the LV2 editor is a module of its own.
#include "auralind/processor.h"

namespace auralind {

std::unique_ptr<pelmor::plugin::EditorView> processor::CreateEditor(const pelmor::plugin::EditorContext&) {
  return nullptr;
}

}  // namespace auralind
