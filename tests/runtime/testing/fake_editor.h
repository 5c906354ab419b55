// An editor for view tests: records what the host and the runtime ask of it
// and can be told to fail or to call back into its context. `FullEditor`
// adds every optional facet.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/format.h"
#include "framework/plugin/editor.h"
#include "runtime/testing/test_processor.h"

namespace pelmor::testing {

class FakeEditor : public plugin::EditorView {
 public:
  explicit FakeEditor(plugin::EditorContext c, plugin::EditorSize initial = {320, 200})
      : ctx(std::move(c)), initial(initial) {}
  ~FakeEditor() override {
    if (callsAtDestruction != nullptr) *callsAtDestruction = calls;
  }

  core::Error Attach(plugin::EditorPlatform platform, uintptr_t parent) override {
    calls.push_back("Attach " + std::string(platform) + " " + std::to_string(parent));
    if (duringAttach) duringAttach(*this);
    if (throwInAttach) throw std::runtime_error("test: editor attach failed on purpose");
    return attachError;
  }
  plugin::EditorSize InitialSize() override { return initial; }
  void Remove() override {
    calls.push_back("Remove");
    if (throwInRemove) throw std::runtime_error("test: editor remove failed on purpose");
  }
  core::Error Resize(plugin::EditorSize size) override {
    calls.push_back(core::Format("Resize %dx%d", size.Width, size.Height));
    return resizeError;
  }
  bool SupportsPlatform(plugin::EditorPlatform platform) override { return platform == plugin::kX11EmbedPlatform; }

  plugin::EditorContext ctx;
  plugin::EditorSize initial;
  std::vector<std::string> calls;
  core::Error attachError;
  core::Error resizeError;
  bool throwInAttach = false;
  bool throwInRemove = false;
  std::function<void(FakeEditor&)> duringAttach;
  // Receives `calls` when the editor is destroyed.
  std::vector<std::string>* callsAtDestruction = nullptr;
};

class FullEditor : public FakeEditor,
                   public plugin::ResizableEditor,
                   public plugin::ScalableEditor,
                   public plugin::EditorInput {
 public:
  using FakeEditor::FakeEditor;
  plugin::EditorSize ConstrainSize(plugin::EditorSize size) override {
    calls.push_back(core::Format("ConstrainSize %dx%d", size.Width, size.Height));
    return constrain ? constrain(size) : size;
  }
  core::Error SetScaleFactor(float factor) override {
    calls.push_back(core::Format("SetScaleFactor %v", factor));
    return scaleError;
  }
  void OnFocus(bool focused) override { calls.push_back(focused ? "OnFocus 1" : "OnFocus 0"); }
  bool OnKey(plugin::EditorKey key, bool down) override {
    calls.push_back(core::Format("OnKey %d %d %d %v", key.Character, key.Code, key.Modifiers, down));
    if (duringKey) duringKey(*this);
    return handled;
  }
  bool OnWheel(float distance) override {
    calls.push_back(core::Format("OnWheel %v", distance));
    return handled;
  }

  std::function<plugin::EditorSize(plugin::EditorSize)> constrain;
  std::function<void(FullEditor&)> duringKey;
  core::Error scaleError;
  bool handled = true;
};

// A processor `Base` with an editor: a FakeEditor, or a FullEditor when
// `full` is set; none when `provide` is cleared. The last editor made is
// `editor`; `configure` runs on each new one.
template <class Base>
class EditorProcessorOf : public Base, public plugin::EditorProvider {
 public:
  std::unique_ptr<plugin::EditorView> CreateEditor(const plugin::EditorContext& c) override {
    ++created;
    if (!provide) return nullptr;
    std::unique_ptr<FakeEditor> e = full ? std::make_unique<FullEditor>(c, initial) : std::make_unique<FakeEditor>(c, initial);
    editor = e.get();
    if (configure) configure(*e);
    return e;
  }
  FullEditor* Full() const { return dynamic_cast<FullEditor*>(editor); }

  bool provide = true;
  bool full = true;
  plugin::EditorSize initial{320, 200};
  std::function<void(FakeEditor&)> configure;
  FakeEditor* editor = nullptr;
  int created = 0;
};

// Observed, for the view tests.
using EditorProcessor = EditorProcessorOf<ObservedProcessor>;
// With factory programs, for what an editor sees of programs.
using ProgramEditorProcessor = EditorProcessorOf<ProgramProcessor>;

}  // namespace pelmor::testing
