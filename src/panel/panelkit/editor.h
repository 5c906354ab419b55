// A panel as the content of an editor view: a fixed-size editor that the
// host may scale, painted whole at one scale, with keyboard and focus input.
#pragma once

#include <memory>

#include "framework/plugin/editor.h"
#include "panel/panelkit/panel.h"

namespace pelmor::panelkit {

// The editor view of `panel` (null for no panel), titled with its layout's
// title.
std::unique_ptr<plugin::EditorView> NewView(const plugin::EditorContext& ctx, std::unique_ptr<Panel> panel);

}  // namespace pelmor::panelkit
