// A test plug-in whose editor is made with the editor kit: "Kit Editor", the
// test processor (Gain, Mix) with a 360 x 150 panel that shows Gain as a bar
// and edits it by dragging across the panel. It is linked into the hosted
// tests and built as the bundle KitEditor.vst3 for the command-line host.
//
// KIT_EDITOR_MODE, read when an editor is asked for: "none" gives no editor,
// "refuse" an editor that accepts no platform (attached fails).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/plugin/editor.h"
#include "runtime/testing/test_processor.h"
#include "ui/editorkit/editorkit.h"

namespace pelmor::testing {

extern const char* const kKitEditorID;
inline constexpr plugin::EditorSize kKitEditorSize{360, 150};

// The bar: its track in logical units.
inline constexpr int kBarLeft = 30, kBarTop = 60, kBarWidth = 300, kBarHeight = 30;

class GainContent : public editorkit::Content, public editorkit::Attacher {
 public:
  explicit GainContent(std::shared_ptr<const editorkit::Params> params);
  bool Event(editorkit::Kit& kit, const editorkit::Event& event) override;
  editorkit::EditorSize LogicalSize() override { return kKitEditorSize; }
  void Paint(editorkit::Frame& frame) override;
  void Attached(editorkit::Kit& kit) override;
  void Detached(editorkit::Kit&) override {}

 private:
  editorkit::ParamDrag drag_;
};

class KitEditorProcessor : public TestProcessor, public plugin::EditorProvider {
 public:
  std::unique_ptr<plugin::EditorView> CreateEditor(const plugin::EditorContext& ctx) override;
};

}  // namespace pelmor::testing
