// The crosstalk editor as the view a host embeds: the panel in an editor view.
#include "auralind/editor/layout.h"
#include "core/log.h"
#include "panel/panelkit/editor.h"

namespace auralind {

std::unique_ptr<pelmor::plugin::EditorView> newEditorView(const pelmor::plugin::EditorContext& ctx,
                                                          const parameterTable& host) {
  auto panel = newPanel(ctx.Parameters, host);
  if (!panel) {
    pelmor::core::LogLine(panel.Err().Text());
    return nullptr;
  }
  return pelmor::panelkit::NewView(ctx, std::move(panel).Value());
}

}  // namespace auralind
