// Parameter edits as the panel sends them: the editor kit's parameter
// gateway and its bracketed gesture.
#pragma once

#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

using Params = editorkit::Params;
using ParamDrag = editorkit::ParamDrag;

}  // namespace pelmor::panelkit
