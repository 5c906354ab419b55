// The crosstalk editor's panel: a 720 × 300 face with the dials and switches
// of the control table in ID order, painted by the graphite skin, bound to
// the parameters through the editor mapping.
#pragma once

#include <memory>

#include "auralind/editor/mapping.h"
#include "core/result.h"
#include "framework/plugin/editor.h"
#include "panel/panelkit/description.h"
#include "panel/panelkit/panel.h"

namespace auralind {

inline constexpr int kEditorWidth = 720;
inline constexpr int kEditorHeight = 300;

// The layout over `params` (which the read-outs' typed texts consult for the
// unit a dial is showing), with a new graphite skin.
pelmor::panelkit::Layout crosstalkLayout(const std::shared_ptr<const editorParams>& params);

// A new panel for one editor: its own mapping over the runtime's `params`
// and the processor's parameters, its own skin with empty caches.
pelmor::core::Result<std::unique_ptr<pelmor::panelkit::Panel>> newPanel(
    std::shared_ptr<const pelmor::plugin::EditorParams> params, const parameterTable& host);

// A new editor view with a panel of its own over `host` (no processor
// needed); none, and a line in the log saying why, when the panel cannot be
// built.
std::unique_ptr<pelmor::plugin::EditorView> newEditorView(const pelmor::plugin::EditorContext& ctx,
                                                          const parameterTable& host);

}  // namespace auralind
