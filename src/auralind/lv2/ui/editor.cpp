// The effect's LV2 editor: the crosstalk panel on the plug-in's control
// ports, over parameters of its own made from the control table.
#include <vector>

#include "auralind/controls/controls.h"
#include "auralind/editor/layout.h"
#include "auralind/lv2/ports.h"
#include "lv2ui/definition.h"

namespace auralind::lv2 {
namespace {

namespace lv2ui = pelmor::lv2ui;

std::vector<lv2ui::ControlPort> controlPorts() {
  std::vector<lv2ui::ControlPort> out;
  for (uint32_t i = 0; i < ports.size(); ++i) {
    if (ports[i].Kind == PortKind::ControlInput) out.push_back({i, ports[i].ParameterID, ports[i].Inverted});
  }
  return out;
}

std::unique_ptr<pelmor::plugin::EditorView> newView(const pelmor::plugin::EditorContext& ctx,
                                                    const lv2ui::Parameters& params) {
  parameterTable table{};
  for (const auto& p : params) {
    if (p != nullptr && p->ID < table.size()) table[p->ID] = p.get();
  }
  return newEditorView(ctx, table);
}

const lv2ui::Definition& editorDefinition() {
  static const lv2ui::Definition def{kUIURI, kPluginURI, controlPorts(), buildControls, newView};
  return def;
}

}  // namespace
}  // namespace auralind::lv2

std::span<const pelmor::lv2ui::Definition> pelmor::lv2ui::ProductUIs() {
  return {&auralind::lv2::editorDefinition(), 1};
}
