// Golden pictures of the editor's face: read for waiting on the window, and
// compared with what the window shows.
#pragma once

#include <string>

#include "auralind/editor/hosted/editor_host.h"

namespace auralind::testing {

// The golden picture dir/name.png; empty when there is none yet.
face goldenFace(const std::string& dir, const std::string& name);

// Waits (bounded) for the window to show the golden picture, then compares
// exactly; with RASTER_UPDATE_GOLDEN=1 it writes the window's picture instead.
void expectFace(editorHost& host, const std::string& dir, const std::string& name);

}  // namespace auralind::testing
