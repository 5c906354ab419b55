// The crosstalk editor's panel: a 720 × 300 face with seven dials and the
// Bypass and AGC switches, painted by the graphite skin, bound to the
// parameters through the editor mapping.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "auralind/editor/mapping.h"
#include "core/result.h"
#include "framework/plugin/editor.h"
#include "panel/panelkit/layout.h"
#include "panel/panelkit/panel.h"

namespace auralind {

inline constexpr int kEditorWidth = 720;
inline constexpr int kEditorHeight = 300;

// A switch centred on (x, y); its hit area runs from x 408 to 531 and 12
// units above and below y, taking in its label on the left.
struct switchPlace {
  uint32_t id;
  double x, y;
  bool enabled;  // AGC does not act on the sound: its switch is always disabled
};
inline constexpr std::array<switchPlace, 2> kSwitchPlaces = {{{8, 508, 229, true}, {9, 508, 266, false}}};
bool switchHit(const switchPlace& place, double x, double y);

// The layout over `params` (which the read-outs' typed texts consult for the
// unit a dial is showing), with a new graphite skin.
pelmor::panelkit::Layout crosstalkLayout(const std::shared_ptr<const editorParams>& params);

// A new panel for one editor: its own mapping over the runtime's `params`
// and the processor's parameters, its own skin with empty caches.
pelmor::core::Result<std::unique_ptr<pelmor::panelkit::Panel>> newPanel(
    std::shared_ptr<const pelmor::plugin::EditorParams> params, const parameterTable& host);

}  // namespace auralind
