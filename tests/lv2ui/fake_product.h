// A product for the adapter's tests: one UI over three parameters (a
// distance, a stepped count and a bypass on an inverted port), whose view
// opens no window and records what the adapter does with it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/plugin/editor.h"

namespace pelmor::lv2ui::testing {

inline constexpr const char* kUI = "urn:test:plugin#ui";
inline constexpr const char* kPlugin = "urn:test:plugin";
// Ports 3 (ID 0, 1 … 500), 4 (ID 2, 1 … 16 in 15 steps), 5 (ID 8, bypass, inverted).
inline constexpr uint32_t kDistancePort = 3, kStepsPort = 4, kEnabledPort = 5;

class fakeView final : public plugin::EditorView, public plugin::ScalableEditor, public plugin::NativeEditor {
 public:
  explicit fakeView(const plugin::EditorContext& ctx) : ctx(ctx) {}
  ~fakeView() override { Remove(); }

  core::Error Attach(plugin::EditorPlatform platform, uintptr_t p) override;
  plugin::EditorSize InitialSize() override { return target; }
  void Remove() override;
  core::Error Resize(plugin::EditorSize s) override;
  bool SupportsPlatform(plugin::EditorPlatform platform) override { return platform == plugin::kX11EmbedPlatform; }
  core::Error SetScaleFactor(float f) override;
  uintptr_t NativeWindow() override { return open ? 77 : 0; }

  plugin::EditorContext ctx;
  std::vector<std::string> calls;  // "scale 2", "resize 40x20", "attach 1234", "remove"
  plugin::EditorSize target{20, 10}, size{20, 10};
  bool open = false;
  plugin::TimerStop stop;
  std::atomic<int> ticks{0};
  std::atomic<std::thread::id> tickThread{};
  // Run (once) by the next tick.
  std::function<void()> onTick;
};

// The view the product made last (null before the first).
extern fakeView* lastView;
// Makes Attach fail.
extern bool failAttach;

}  // namespace pelmor::lv2ui::testing
