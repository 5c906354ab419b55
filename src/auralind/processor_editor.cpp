// The processor's editor: the crosstalk panel in an editor view.
#include "auralind/editor/layout.h"
#include "auralind/processor.h"
#include "core/log.h"
#include "panel/panelkit/editor.h"

namespace auralind {

std::unique_ptr<pelmor::plugin::EditorView> processor::CreateEditor(const pelmor::plugin::EditorContext& ctx) {
  auto panel = newPanel(ctx.Parameters, controls_);
  if (!panel) {
    pelmor::core::LogLine(panel.Err().Text());
    return nullptr;
  }
  return pelmor::panelkit::NewView(ctx, std::move(panel).Value());
}

}  // namespace auralind
